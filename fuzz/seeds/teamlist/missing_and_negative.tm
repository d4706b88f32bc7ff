3
Nobody 4
Pinkos -2
Mossbacks 1
