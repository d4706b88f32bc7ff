#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers on) and runs every one of them at once for a bounded time, each in
# its own copy of the generated data folder and on its own X server, seeded with the generated files and
# the hand-made seeds in fuzz/seeds. Any crash, sanitizer report, leak or
# timeout fails the run; the input is kept under <build>/fuzz-work-artifacts (KV_FUZZ_WORK moves both).
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
seconds="${1:-60}"
shift || true
dir="$root/build-fuzz"

source scripts/sanitize-env.sh
source scripts/phase.sh
export SDL_AUDIODRIVER=dummy

CC=clang CXX=clang++ phase "fuzz build" scripts/build.sh "$dir" -DKV_BUILD_FUZZ=ON -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF
data="$dir/data"

# The generated files that seed each target.
seeds_for() {
    case "$1" in
    tga) find "$data/textures" -name '*.tga' -size -70k ;;
    ms3d) find "$data/mesh" -name '*.ms3d' ;;
    ani) find "$data/mesh" -name '*.ani' ;;
    csg) find "$data/csg" -name '*.csg' ;;
    crater) find "$data/csg" -name "*.csg" ! -name "*sphere*" ;;
    levellist) echo "$data/level/levels.lev" ;;
    level | round) find "$data/level" -name '*.lev' ! -name levels.lev ;;
    teamlist) echo "$data/teams/teams.tm" ;;
    teamfile) find "$data/teams" -name '*.tm' ! -name teams.tm ;;
    esac
}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for exe in "$dir"/fuzz/fuzz_*; do
        targets+=("${exe##*/fuzz_}")
    done
fi

# Every target at once; the run fails when one of them does.
run_targets() {
    work="${KV_FUZZ_WORK:-$dir/fuzz-work}"
    artifacts="$work-artifacts"
    rm -rf "$work" "$artifacts"
    mkdir -p "$work" "$artifacts"
    local pids=() t i status runs
    for t in "${targets[@]}"; do
        mkdir -p "$work/$t/corpus"
        cp -r "$data" "$work/$t/data"
        seeds_for "$t" | while read -r f; do [ -n "$f" ] && cp "$f" "$work/$t/corpus/"; done
        seeds="$t"
        [ "$t" = round ] && seeds=level
        if [ -d "fuzz/seeds/$seeds" ]; then cp fuzz/seeds/"$seeds"/* "$work/$t/corpus/"; fi
        (cd "$work/$t/data" && exec "$root/scripts/own-display.sh" "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=30 \
            -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$artifacts/$t-" \
            "$work/$t/corpus") >"$work/$t.log" 2>&1 &
        pids+=($!)
    done

    failed=0
    for i in "${!targets[@]}"; do
        t="${targets[$i]}"
        if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
        runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/$t.log" | grep -o '[0-9]*$' || echo "?")
        echo "fuzz $t: $status, $runs executions in ${seconds}s"
        if [ "$status" = FAILED ]; then
            tail -n 60 "$work/$t.log"
        fi
    done
    return $failed
}
phase fuzzing run_targets
