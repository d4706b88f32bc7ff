#!/usr/bin/env bash
# Smoke test of the real executable as a player starts it (from build/data):
# under its own Xvfb, xdotool plays a turn (walk, jump, take the bazooka,
# charge and fire), screenshots are taken before and after it, and Escape
# quits. Fails unless the game draws, reacts to the turn and exits with 0.
# Usage: scripts/smoke.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build}" && pwd)"

if [ -z "${KV_SMOKE_INSIDE:-}" ]; then
    export KV_SMOKE_INSIDE=1
    exec scripts/own-display.sh "$0" "$build"
fi

out="$build/smoke"
rm -rf "$out"
mkdir -p "$out"
cd "$build/data"
# Sound goes nowhere.
SDL_AUDIODRIVER=dummy timeout 120 ../kelvastor >"$out/game.log" 2>&1 &
pid=$!

fail() {
    echo "smoke: $*" >&2
    kill "$pid" 2>/dev/null || true
    cat "$out/game.log" >&2
    exit 1
}

# Only a mapped window counts: the game's first window is a hidden one that
# setting the pixel format replaces, and its id is gone a moment later.
window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name '^Kelvastor$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its window showed"
    sleep 0.2
done
[ -n "$window" ] || fail "no window captioned Kelvastor"
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 2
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

# Escape is held until the game has gone: on a busy machine half a second can
# fall between two frames, and the game only quits on a frame that sees it.
xdotool keydown Escape
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
xdotool keyup Escape 2>/dev/null || true
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"

# A drawn scene has colour variety; the turn moved the view on.
spread=$(convert "$out/after.png" -colorspace Gray -format '%[fx:standard_deviation]' info:)
awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }' || fail "the screen looks empty (deviation $spread)"
difference=$(compare -metric AE "$out/before.png" "$out/after.png" null: 2>&1 || true)
[ "${difference%% *}" != "0" ] || fail "nothing changed on screen during the turn"
echo "smoke: ok (exit status 0, grey deviation $spread, $difference pixels changed; screenshots in $out)"
