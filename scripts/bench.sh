#!/usr/bin/env bash
# Builds the crater benchmark in the Release configuration into build-release
# (or the given folder) and runs it from that build's data folder. Its CGAL
# column needs libcgal-dev, which "scripts/deps.sh play test bench" installs; without
# CGAL the column is skipped. The test suite never runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-release}"
scripts/deps.sh play test bench
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BENCH_CGAL=ON >/dev/null
cmake --build "$dir" --target CsgBench -j "$(nproc)"
cd "$dir/data"
../bench/CsgBench
