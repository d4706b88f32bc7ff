4
Noodle
Squiggle
Pudding
Twirl
1.0 0.45 0.7
