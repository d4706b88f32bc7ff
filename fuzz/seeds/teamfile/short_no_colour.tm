5
Only Two
