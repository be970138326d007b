# Shared by the end-to-end scripts: a private Xvfb, the program started from
# its data folder, waiting without sleeping longer than needed, and looking
# at screenshots. Source it after setting build (and out, for shoot).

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
# A command set in the array run_under (a tracer, say) runs it instead.
run_under=()
start_program() {
    (cd "$build/data" && exec "${run_under[@]}" "$build/skavo") >"$work/stdout" 2>"$work/stderr" &
    program=$!
}

# wait_for_window: the id of the window titled SKAVO, in $window.
wait_for_window() {
    window=""
    for _ in $(seq 400); do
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

# wait_for_first_frame: until the screen shows a drawn frame (far more
# colours than the empty screen); the textures load first, which takes a
# while on a busy machine.
wait_for_first_frame() {
    for _ in $(seq 100); do
        import -window root "$work/probe.png" 2>/dev/null &&
            [ "$(colours "$work/probe.png")" -ge 64 ] && return
        kill -0 "$program" 2>/dev/null || fail "the program ended before drawing"
        sleep 0.1
    done
    fail "no frame with more than a few colours was drawn"
}

# shoot NAME: the whole screen as $out/NAME.png.
shoot() {
    import -window root "$out/$1.png" || fail "no screenshot $1"
}

# look DX DY STEPS: mouse look. Small relative steps reach the program as
# separate motion events.
look() {
    local dx=$1 dy=$2 steps=$3
    for _ in $(seq "$steps"); do
        xdotool mousemove_relative -- "$dx" "$dy"
        sleep 0.15
    done
}

# About pictures: the number of colours; the mean grey of a region WxH+X+Y;
# the root-mean-square difference of two pictures, 0 … 1; and atLeast A B,
# true when A >= B.
colours() { convert "$1" -format '%k' info:; }
mean() { convert "$1" -crop "$2" +repage -colorspace gray -format '%[fx:mean]' info:; }
difference() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'; }
atLeast() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }
