3
Ada Bo Cy
0.2 0.4 0.6
