# Shared by the shell's end-to-end scripts: a private Xvfb, the program
# started from its data folder, and waiting without sleeping longer than
# needed. Source it after setting build and out.

work=$(mktemp -d)
server=""
program=""
probe="$build/tests/e2e/skavo-xprobe"

cleanup() {
    if [ -n "$program" ]; then kill "$program" 2>/dev/null; fi
    if [ -n "$server" ]; then kill "$server" 2>/dev/null; fi
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb.bash"

# start_server SCREEN: an Xvfb with that screen on a free display number.
start_server() {
    start_xvfb "$1" "$work" || fail "no display of our own"
}

# start_program: SKAVO in its data folder; output to $work/stdout, stderr.
start_program() {
    (cd "$build/data" && exec "$build/skavo") >"$work/stdout" 2>"$work/stderr" &
    program=$!
}

# wait_for_window: the id of the window titled SKAVO, in $window.
wait_for_window() {
    window=""
    for _ in $(seq 200); do
        window=$(xdotool search --name '^SKAVO$' 2>/dev/null | head -n1)
        [ -n "$window" ] && return
        kill -0 "$program" 2>/dev/null || fail "the program ended at start-up: $(cat "$work/stderr")"
        sleep 0.05
    done
    fail "no window titled SKAVO appeared"
}

# wait_for_exit SECONDS: the program's exit code in $status, or failure when
# it is still running after SECONDS; $elapsed_ms is how long it took.
wait_for_exit() {
    local start limit
    start=$(date +%s%N)
    limit=$(( $1 * 20 ))
    for _ in $(seq "$limit"); do
        if ! kill -0 "$program" 2>/dev/null; then
            wait "$program"
            status=$?
            program=""
            elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
            return
        fi
        sleep 0.05
    done
    fail "the program was still running after $1 s"
}
