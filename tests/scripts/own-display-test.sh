#!/usr/bin/env bash
# Checks that scripts/own-display.sh ends, with its command's status, even
# when the X server misses the SIGTERM it is sent: a stand-in "Xvfb" first on
# the PATH gives a display number and ends only at the n-th SIGTERM, or never.
# Usage: own-display-test.sh path/to/own-display.sh
set -uo pipefail
script="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/kv-own-display-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failed=0

cat >"$work/Xvfb" <<'SERVER'
#!/usr/bin/env bash
echo $$ >"$FAKE_DIR/pid"
terms=0
trap 'terms=$((terms + 1)); echo "$terms" >"$FAKE_DIR/terms"; [ "$FAKE_ENDS_AT" -gt 0 ] && [ "$terms" -ge "$FAKE_ENDS_AT" ] && exit 0' TERM
echo 99 >&3
exec 3>&-
while :; do sleep 0.02; done
SERVER
chmod +x "$work/Xvfb"

# ends_at: the SIGTERM the stand-in ends at (0: none does).
check() {
    local name="$1" ends_at="$2" want_terms="$3"
    rm -f "$work/pid" "$work/terms"
    FAKE_DIR="$work" FAKE_ENDS_AT="$ends_at" PATH="$work:$PATH" "$script" bash -c 'echo "$DISPLAY" >"$FAKE_DIR/display"; exit 7' 2>/dev/null
    local status=$? terms pid
    terms="$(cat "$work/terms" 2>/dev/null || echo 0)"
    pid="$(cat "$work/pid")"
    if [ "$status" -ne 7 ]; then
        echo "$name: status $status, not the command's 7"; failed=1
    fi
    if [ "$(cat "$work/display")" != ":99" ]; then
        echo "$name: the command saw DISPLAY $(cat "$work/display"), not :99"; failed=1
    fi
    if [ "$ends_at" -gt 0 ] && [ "$terms" -ne "$want_terms" ]; then
        echo "$name: the server was sent $terms SIGTERMs before it ended, not $want_terms"; failed=1
    fi
    if [ "$ends_at" -eq 0 ] && [ "$terms" -lt 2 ]; then
        echo "$name: the server was sent $terms SIGTERMs before it was killed"; failed=1
    fi
    if kill -0 "$pid" 2>/dev/null; then
        echo "$name: the server still runs"; kill -KILL "$pid"; failed=1
    fi
}

check "a server that ends at the first SIGTERM" 1 1
check "a server that misses the first SIGTERM" 2 2
check "a server that never ends at a SIGTERM" 0 0
exit "$failed"
