#!/usr/bin/env bash
# Builds the game and its data and starts it full screen from its data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play
scripts/build.sh build -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF
cd build/data
exec ../kelvastor
