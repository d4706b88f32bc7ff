#!/usr/bin/env bash
# Drives the real executable as a player starts it (from the build's data
# folder) on an X server of its own: waits for its window, reports what it
# sees, plays one turn with xdotool (walk, jump, take the bazooka, charge and
# fire) between two screenshots, then holds Escape until the game has gone.
# Fails unless the window showed, the game exited with 0 and, after the turn,
# the screen shows a drawn scene that the turn changed. The CI runs it after
# the suites; the executable's tests run it with --no-turn on screens of
# other sizes and check the report.
# Usage: scripts/smoke.sh [--screen WxHxD] [--no-turn] [--out DIR] [build folder, default build]
#   --screen WxHxD  the X server's screen (default 1024x768x24, the game's own mode)
#   --no-turn       only wait for the window, look at it and quit
#   --out DIR       where the game's output (game.log) and the screenshots go
#                   (default: the build folder's smoke/)
# The report goes to standard output, a line each: "name: ", "geometry: WxH",
# "position: X,Y", "pixel: R,G,B" (the middle of the screen) and "exit: N".
set -euo pipefail
cd "$(dirname "$0")/.."

screen=1024x768x24
turn=1
out=""
args=("$@")
while [ $# -gt 0 ]; do
    case "$1" in
    --screen) screen="$2"; shift 2 ;;
    --no-turn) turn=0; shift ;;
    --out) out="$2"; shift 2 ;;
    *) break ;;
    esac
done
build="$(cd "${1:-build}" && pwd)"

if [ -z "${KV_SMOKE_INSIDE:-}" ]; then
    export KV_SMOKE_INSIDE=1
    KV_SCREEN="$screen" exec scripts/own-display.sh "$0" "${args[@]}"
fi

out="${out:-$build/smoke}"
mkdir -p "$out"
rm -f "$out/game.log" "$out/before.png" "$out/after.png"
cd "$build/data"
# Sound goes nowhere.
SDL_AUDIODRIVER=dummy timeout 120 ../kelvastor >"$out/game.log" 2>&1 &
pid=$!

fail() {
    echo "smoke: $*" >&2
    # What the server itself shows, for a failure the game's output does not
    # explain (its windows went to another display, or to none).
    echo "smoke: display $DISPLAY, $(xdotool getdisplaygeometry 2>&1), windows named:" \
        "$(xdotool search --name . 2>/dev/null | while read -r w; do xdotool getwindowname "$w" 2>/dev/null; done |
            tr '\n' ';')" >&2
    kill "$pid" 2>/dev/null || true
    cat "$out/game.log" >&2
    exit 1
}

# The windowed window of a full-screen start comes first and goes again at
# once, and the first window of each is a hidden one that setting the pixel
# format replaces: wait for a mapped one that is still there a second later.
window=""
for _ in $(seq 1 200); do
    for w in $(xdotool search --onlyvisible --name '^Kelvastor$' 2>/dev/null || true); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "Kelvastor" ] && window=$w
    done
    if [ -n "$window" ]; then
        sleep 1
        [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "Kelvastor" ] && break
        window=""
    fi
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its window showed"
    sleep 0.1
done
[ -n "$window" ] || fail "no window captioned Kelvastor"
echo "name: $(xdotool getwindowname "$window")"
geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null || true)
echo "$geometry" | sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/geometry: \1/p'
echo "$geometry" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/position: \1/p'
xdotool windowfocus --sync "$window" 2>/dev/null || true

# Under load the first drawn frame can come well after the window (a suite
# running a test program per core, each drawing in software): look again for
# up to forty-five seconds while the middle is still black
# (ImageMagick names pure black instead of writing srgb(0,0,0)).
pixel=""
for _ in $(seq 1 225); do
    pixel=$(import -window root -crop 1x1+512+384 -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*srgb(\([0-9,]*\)).*/\1/p' || true)
    [ -n "$pixel" ] && [ "$pixel" != "0,0,0" ] && break
    sleep 0.2
done
echo "pixel: ${pixel:-0,0,0}"

if [ "$turn" = 1 ]; then
    import -window root "$out/before.png"
    # One turn: a few steps, a jump, the bazooka (key 1), half a second of
    # charge on the left button; then the rocket's flight and the turn's end.
    xdotool mousemove --window "$window" 512 384
    xdotool keydown w sleep 0.5 keyup w
    xdotool key space
    xdotool keydown 1 sleep 0.3 keyup 1
    xdotool mousedown 1 sleep 0.5 mouseup 1
    sleep 6
    import -window root "$out/after.png"
fi

# Escape is held until the game has gone: on a busy machine seconds can fall
# between two frames, and the game only quits on a frame that sees it.
xdotool windowfocus "$window" 2>/dev/null || true
xdotool keydown Escape
for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
xdotool keyup Escape 2>/dev/null || true
if kill -0 "$pid" 2>/dev/null; then
    echo "exit: still running"
    fail "Escape held for thirty seconds did not end the game"
fi
status=0
wait "$pid" || status=$?
echo "exit: $status"
[ "$status" -eq 0 ] || fail "exit status $status"

if [ "$turn" = 1 ]; then
    # A drawn scene has colour variety; the turn moved the view on.
    spread=$(convert "$out/after.png" -colorspace Gray -format '%[fx:standard_deviation]' info:)
    awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }' || fail "the screen looks empty (deviation $spread)"
    difference=$(compare -metric AE "$out/before.png" "$out/after.png" null: 2>&1 || true)
    [ "${difference%% *}" != "0" ] || fail "nothing changed on screen during the turn"
    echo "smoke: ok (exit status 0, grey deviation $spread, $difference pixels changed; screenshots in $out)"
fi
