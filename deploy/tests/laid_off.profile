# The good scanner with the target laid by a less careful hand: further
# from the corner and a little askew, yet inside the allowed range.
offset = -0.03 0.025
rotation = -0.2
