# Sourced by the test scripts: `phase NAME command...` runs one phase of a test
# run and prints how long it took, and appends the line to KV_PHASE_LOG when it
# is set, so scripts/test.sh can end with every phase's time in one table.
# Its variables carry a prefix: the phase's command may be a shell function,
# which would see and set plain names like "status".
phase() {
    local phase_name="$1" phase_start phase_status=0 phase_line
    shift
    echo "== $phase_name"
    phase_start=$(date +%s)
    "$@" || phase_status=$?
    phase_line=$(printf '%-18s %5d s  %s' "$phase_name" $(($(date +%s) - phase_start)) \
        "$([ "$phase_status" -eq 0 ] && echo ok || echo FAILED)")
    echo "== $phase_line"
    if [ -n "${KV_PHASE_LOG:-}" ]; then
        echo "$phase_line" >>"$KV_PHASE_LOG"
    fi
    return "$phase_status"
}
