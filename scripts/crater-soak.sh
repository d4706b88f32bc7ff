#!/usr/bin/env bash
# Hunts cracks in the craters: for every seed from FIRST to LAST it cuts up to
# --craters craters (150) into each piece the levels place, checking after
# every one that the surface is closed, that its volume did not grow and that
# every corner is in its vertex list (the test csgRealSoak.DISABLED_Stress,
# off in the suite). Seeds run three to a batch, as many batches at once as
# --jobs says (the machine's cores). --both-reaches cuts every run a second
# time mending the whole solid and asks for the same solid, at several times
# the cost. Each batch's log goes to <build>/crater-soak/FIRST-LAST/; the end lists every
# run that failed with the settings that replay it alone, and the status is
# 1 if any did.
# Usage: scripts/crater-soak.sh [--craters N] [--jobs N] [--both-reaches] FIRST LAST [build dir, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
craters=150
jobs="$(nproc)"
both=0
while [ $# -gt 0 ]; do
    case "$1" in
    --craters) craters="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --both-reaches) both=1; shift ;;
    *) break ;;
    esac
done
if [ $# -lt 2 ]; then
    sed -n '2,12s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
first="$1"
last="$2"
mkdir -p "${3:-build}"
dir="$(cd "${3:-build}" && pwd)"
scripts/build.sh "$dir" >/dev/null
logs="$dir/crater-soak/$first-$last"
mkdir -p "$logs"
rm -f "$logs"/batch_*.log

# One batch: three seeds (fewer at the end of the range) over every placement,
# run by xargs in a shell of its own.
# shellcheck disable=SC2317
batch() {
    local start="$1" count=3
    [ $((start + count - 1)) -gt "$last" ] && count=$((last - start + 1))
    (cd "$dir/data" && CSG_SOAK_CRATERS="$craters" CSG_SOAK_SEEDS="$count" CSG_SOAK_FIRST_SEED="$start" \
        CSG_SOAK_BOTH_REACHES="$both" "$root/scripts/own-display.sh" ../tests/test_csg \
        --gtest_also_run_disabled_tests --gtest_filter='csgRealSoak.DISABLED_Stress') \
        >"$logs/batch_$start.log" 2>&1 || true
    echo "seeds $start-$((start + count - 1)) done"
}
export -f batch
export root dir logs last craters both
seq "$first" 3 "$last" | xargs -P "$jobs" -I{} bash -c 'batch {}'

runs=$(cat "$logs"/batch_*.log | grep -c '^placement' || true)
cut=$(cat "$logs"/batch_*.log | awk '/^placement/ { n += $6 } END { print n + 0 }')
echo "$runs runs, $cut craters cut"
# A failing run stops at the crater that failed, the last one it cut.
failed=$(cat "$logs"/batch_*.log | awk '/^placement/ && $8 != 0 {
    seed = $5; sub(":", "", seed)
    printf "%s seed %s, crater %d: CSG_SOAK_CRATERS=%d CSG_SOAK_SEEDS=1 CSG_SOAK_FIRST_SEED=%s CSG_SOAK_PLACEMENT=%s\n",
        $3, seed, $6 - 1, $6, seed, $2 }')
parted=$(grep -h "the two reaches part ways" "$logs"/batch_*.log || true)
crashed=$(grep -L "PASSED\|FAILED" "$logs"/batch_*.log || true)
if [ -z "$failed$parted$crashed" ]; then
    echo "every run stayed closed"
    exit 0
fi
if [ -n "$failed" ]; then
    echo "failed; each replays alone with its settings, as in"
    echo "  cd $dir/data && SETTINGS $root/scripts/own-display.sh ../tests/test_csg \\"
    echo "    --gtest_also_run_disabled_tests --gtest_filter=csgRealSoak.DISABLED_Stress"
    echo "$failed"
fi
[ -n "$parted" ] && echo "$parted"
[ -n "$crashed" ] && echo "batches that ended without a verdict:" && echo "$crashed"
exit 1
