#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# in its own folder and runs it (all but the "soak" label); any report or leak
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitize-env.sh
source scripts/phase.sh
dir="${1:-build-asan}"
phase "sanitizer build" scripts/build.sh "$dir" -DKV_SANITIZE=ON -DKV_BUILD_BENCH=OFF
phase "sanitizer suite" ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 900 -LE soak
