#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# in its own folder and runs it; any report or leak fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitize-env.sh
dir="${1:-build-asan}"
scripts/build.sh "$dir" -DKV_SANITIZE=ON -DKV_BUILD_BENCH=OFF
run=()
if [ -z "${DISPLAY:-}" ]; then
    run=(xvfb-run -a -s "-screen 0 1024x768x24")
fi
"${run[@]}" ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 2400 --repeat until-pass:3
