#!/usr/bin/env bash
# Runs a command on an X server of its own: a fresh Xvfb (1024 x 768, 24 bits,
# or the screen KV_SCREEN names, such as 640x480x24) that picks its display
# number itself, so runs started side by side never race for a number, and no
# two programs share a pointer, a keyboard focus or a screen mode. The server
# has only its built-in fonts: SDL can draw no message box there, so a box the
# game shows goes to its standard error instead of waiting on a screen nobody
# sees. The server goes when the command ends; the command's status is the
# script's. The server never resets: by default Xvfb starts itself over each
# time its last client leaves, and a client that connects during that moment
# is refused ("Can't open display"). A driver that polls with xdotool while
# the game opens its window makes such moments all the time, and the game
# then finds no X server, tries Wayland and gives up. Every test program
# runs through it (tests/CMakeLists.txt), and so do the fuzz targets, the
# smoke test and the runs of the real executable.
# Usage: [KV_SCREEN=WxHxD] scripts/own-display.sh command [arguments...]
set -uo pipefail

dir="$(mktemp -d "${TMPDIR:-/tmp}/kv-display.XXXXXX")"
Xvfb -displayfd 3 -screen 0 "${KV_SCREEN:-1024x768x24}" -fp built-ins -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
# Whether the server still runs, as the shell's own list of its jobs tells:
# once the shell has reaped it, its process number may be another program's.
running() {
    [ -n "$(jobs -rp)" ]
}
# Xvfb can miss a lone SIGTERM: one that lands just as it goes to sleep
# waiting for clients, with none left, is seen only when that sleep ends, up
# to ten minutes later. So it is asked again every half second until it has
# gone, and killed outright after five.
stop() {
    for try in $(seq 1 250); do
        running || break
        if [ "$try" -eq 250 ]; then
            kill -KILL "$server" 2>/dev/null
        elif [ $((try % 25)) -eq 1 ]; then
            kill "$server" 2>/dev/null
        fi
        sleep 0.02
    done
    wait "$server" 2>/dev/null
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 143' TERM INT

# Xvfb writes the number once it accepts connections.
for _ in $(seq 1 600); do
    [ -s "$dir/display" ] && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "own-display: Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        exit 1
    fi
    sleep 0.05
done
if [ ! -s "$dir/display" ]; then
    echo "own-display: Xvfb gave no display number within 30 s" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$dir/display")"
# Mesa's software rasteriser draws on the program's own thread here unless
# told otherwise: the suite already runs a program per core, and a thread per
# core in each of them made the longest tests wait on the others' threads.
# With no rasteriser thread of its own, none is still running when the leak
# check stops the program's threads at its exit: one that was crashed the
# check's tracer now and then, and failed a test that had passed.
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
# Nor does Mesa keep a shader cache on disk: its writer is a thread of its
# own that Mesa stops at the program's exit, just before the leak check looks
# at the threads, and a thread ending then crashed the check's tracer now and
# then as the rasteriser's did. The programs also leave nothing in the home
# folder so.
export MESA_SHADER_CACHE_DISABLE="${MESA_SHADER_CACHE_DISABLE:-true}"
"$@"
