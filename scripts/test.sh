#!/usr/bin/env bash
# Builds everything and runs every test. Tests that open a window run under
# Xvfb when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play test
scripts/build.sh build
run=()
if [ -z "${DISPLAY:-}" ]; then
    run=(xvfb-run -a -s "-screen 0 1024x768x24")
fi
# Window tests share one X server; a test that loses a race for it under full
# parallel load gets two more tries, while a real failure still fails all three.
"${run[@]}" ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600 --repeat until-pass:3
# The same suite again under the address and undefined-behaviour sanitizers.
scripts/test-sanitize.sh
# Every data loader under libFuzzer for a minute each, all at once.
scripts/fuzz.sh 60
# The real executable under Xvfb, a turn played with xdotool.
scripts/smoke.sh build
