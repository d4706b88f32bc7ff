3
Drizzle
Marble
Pebble
0.45 0.7 1.0
