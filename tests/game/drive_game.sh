#!/bin/sh
# Runs the game on an X server of its own, reports its window and the colour
# of the middle of the screen, then holds Escape and reports the exit status.
# Usage: drive_game.sh GAME DATA_DIR   (run on an X server of its own: scripts/own-display.sh)
game="$1"
cd "$2" || exit 2
"$game" &
pid=$!
# The windowed window of the start comes first and goes again at once, and
# the first window of each is a hidden one that setting the pixel format
# replaces: wait for a mapped one that is still there a second later.
window=""
for _ in $(seq 1 200); do
    for w in $(xdotool search --onlyvisible --name '^Kelvastor$' 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "Kelvastor" ] && window=$w
    done
    if [ -n "$window" ]; then
        sleep 1
        [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "Kelvastor" ] && break
        window=""
    fi
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "no window"
    kill "$pid"
    exit 3
fi
echo "name: $(xdotool getwindowname "$window")"
xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/geometry: \1/p'
xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/position: \1/p'
# Under load the first drawn frame can come a moment after the window: look
# again for up to fifteen seconds while the middle is still black (ImageMagick names
# pure black instead of writing srgb(0,0,0)).
pixel=""
for _ in $(seq 1 75); do
    pixel=$(import -window root -crop 1x1+512+384 -depth 8 txt:- | sed -n 's/.*srgb(\([0-9,]*\)).*/\1/p')
    [ -n "$pixel" ] && [ "$pixel" != "0,0,0" ] && break
    sleep 0.2
done
echo "pixel: ${pixel:-0,0,0}"
xdotool windowfocus "$window" 2>/dev/null
xdotool keydown Escape
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
xdotool keyup Escape
if kill -0 "$pid" 2>/dev/null; then
    echo "still running"
    kill "$pid"
    exit 4
fi
wait "$pid"
echo "exit: $?"
