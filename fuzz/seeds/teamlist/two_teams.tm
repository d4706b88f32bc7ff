2
Pinkos 3
Bluebells 3
