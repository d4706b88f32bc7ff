#!/usr/bin/env bash
# Builds everything and runs every test: the plain suite, the same suite under
# the sanitizers, every data reader under libFuzzer and the real executable's
# smoke test. Each phase says how long it took, and the run ends with a table
# of them. Every test program starts an X server of its own
# (scripts/own-display.sh), so no display is needed. A test that fails once
# fails the run: there are no retries.
#   scripts/test.sh          everything, as CI runs it
#   scripts/test.sh --fast   build, then every test but the long ones (label
#                            "long": whole rounds, soaks, every broken file)
# The soaks too long for a run like this (label "soak") play with
# `ctest --test-dir build -L soak`.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phase.sh

jobs="$(nproc)"
if [ "${1:-}" = "--fast" ]; then
    scripts/build.sh build
    exec ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300 -LE "long|soak"
fi

export KV_PHASE_LOG
KV_PHASE_LOG="$(mktemp)"
trap 'echo "== phase times:"; cat "$KV_PHASE_LOG"; rm -f "$KV_PHASE_LOG"' EXIT
begin=$(date +%s)
phase packages scripts/deps.sh play test
phase build scripts/build.sh build -DKV_WERROR=ON
phase "plain suite" ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300 -LE soak
# The same suite again under the address and undefined-behaviour sanitizers.
scripts/test-sanitize.sh
# Every data reader under libFuzzer, all at once.
scripts/fuzz.sh 60
# The real executable on its own X server, a turn played with xdotool.
phase smoke scripts/smoke.sh build
printf '%-18s %5d s\n' total $(($(date +%s) - begin)) >>"$KV_PHASE_LOG"
