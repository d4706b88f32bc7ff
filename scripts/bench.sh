#!/usr/bin/env bash
# Builds the benchmarks in the Release configuration into build-release (or
# $KV_BENCH_DIR) and runs them from that build's data folder; names given
# (slab, row, normals, pieces, fuzzed, craters, memory, sweep, buffers) choose
# the crater tables measured. Its CGAL column needs libcgal-dev, which
# "scripts/deps.sh play test bench" installs; without CGAL the column is
# skipped. The test suite never runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${KV_BENCH_DIR:-build-release}"
scripts/deps.sh play test bench
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BENCH_CGAL=ON >/dev/null
cmake --build "$dir" --target CsgBench ModelBench -j "$(nproc)"
cd "$dir/data"
# The buffers' table and the model's drawing need a GL context: an X server
# of their own.
../../scripts/own-display.sh ../bench/CsgBench "$@"
../../scripts/own-display.sh ../bench/ModelBench
