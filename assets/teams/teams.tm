3
Pinkos 3
Mossbacks 3
Bluebells 2
