4
Clover
Fern
Pickle
Sprout
0.4 1.0 0.35
