# Sourced by the test scripts: `phase NAME command...` runs one phase of a test
# run and prints how long it took, and appends the line to KV_PHASE_LOG when it
# is set, so scripts/test.sh can end with every phase's time in one table.
phase() {
    local name="$1" start status
    shift
    echo "== $name"
    start=$(date +%s)
    status=0
    "$@" || status=$?
    local line
    line=$(printf '%-18s %5d s  %s' "$name" $(($(date +%s) - start)) "$([ $status -eq 0 ] && echo ok || echo FAILED)")
    echo "== $line"
    if [ -n "${KV_PHASE_LOG:-}" ]; then
        echo "$line" >>"$KV_PHASE_LOG"
    fi
    return $status
}
