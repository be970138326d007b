# Shared by the end-to-end scripts: a private Xvfb, the program started from
# its data folder, waiting for conditions rather than for fixed times, and
# looking at screenshots. Source it after setting build (and out, for shoot).
#
# The program runs with MESA_DEBUG=1, so Mesa reports every GL error on its
# standard error as a line starting "Mesa: User error"; a script whose
# program made one fails when it ends, whatever it checked itself.

work=$(mktemp -d)
server=""
program=""
probe="$build/tests/e2e/skavo-xprobe"

# Built with the sanitizers, the program starts, draws and above all exits
# several times slower (the leak check at exit walks the whole heap): waits
# for those allow `slowdown` times as long. Timings the program promises are
# judged on the plain build only.
slowdown=1
if grep -qs '^SKAVO_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then slowdown=8; fi

gl_errors() { grep -s '^Mesa: User error' "$work/stderr"; }

cleanup() {
    local status=$? errors
    if [ -n "$program" ]; then kill "$program" 2>/dev/null; fi
    if [ -n "$server" ]; then kill "$server" 2>/dev/null; fi
    wait 2>/dev/null
    errors=$(gl_errors | head -n 5)
    # A failed script shows what the program said, whatever check failed:
    # an exit code alone does not say why.
    if [ "$status" -ne 0 ] && [ -s "$work/stderr" ]; then
        echo "The program's last run printed on standard error (last 30 lines):" >&2
        tail -n 30 "$work/stderr" >&2
    fi
    rm -rf "$work"
    if [ -n "$errors" ]; then
        echo "FAIL: the program made GL errors:" >&2
        echo "$errors" >&2
        [ "$status" -ne 0 ] || exit 1
    fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# For scripts that go on after a failed check to report them all.
problems=0
# problem TEXT: a failed check, reported now; the script fails at its end.
problem() {
    echo "FAIL: $*" >&2
    problems=$((problems + 1))
}
# finish: the script's verdict.
finish() {
    [ "$problems" -eq 0 ] || fail "$problems check(s) failed"
    echo "all checks passed"
}

source "$(dirname "${BASH_SOURCE[0]}")/../../tools/scripts/xvfb.bash"

# start_server SCREEN: an Xvfb with that screen on a free display number.
start_server() {
    start_xvfb "$1" "$work" || fail "no display of our own"
}

# check_gl_errors: fails when the program's standard error holds a GL error.
check_gl_errors() {
    local errors
    errors=$(gl_errors | head -n 5)
    [ -z "$errors" ] || fail "the program made GL errors: $errors"
}

# start_program [FOLDER COMMAND...]: SKAVO in its data folder, or COMMAND in
# FOLDER; output to $work/stdout, stderr. A command set in the array
# run_under (a tracer, say) runs it instead. A run before it must have ended
# without a GL error, as its output is replaced.
run_under=()
start_program() {
    check_gl_errors
    if [ $# -eq 0 ]; then set -- "$build/data" "$build/skavo"; fi
    (cd "$1" && shift && MESA_DEBUG=1 exec "${run_under[@]}" "$@") >"$work/stdout" 2>"$work/stderr" &
    program=$!
}

# wait_for_window: the id of the window titled SKAVO, once it is mapped
# (shown), in $window.
wait_for_window() {
    local end=$(( SECONDS + 30 * slowdown ))
    window=""
    while [ "$SECONDS" -le "$end" ]; do
        window=$(xdotool search --onlyvisible --name '^SKAVO$' 2>/dev/null | head -n1)
        [ -n "$window" ] && return
        kill -0 "$program" 2>/dev/null || fail "the program ended at start-up: $(cat "$work/stderr")"
        sleep 0.05
    done
    fail "no window titled SKAVO was shown within $(( 30 * slowdown )) s"
}

# wait_for_exit SECONDS: the program's exit code in $status, or failure when
# it is still running after SECONDS (slowdown times that for a sanitized
# build); $elapsed_ms is how long it took.
wait_for_exit() {
    local start limit
    start=$(date +%s%N)
    limit=$(( $1 * slowdown * 20 ))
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
    fail "the program was still running after $(( $1 * slowdown )) s"
}

# wait_for_first_frame: until the screen shows a drawn frame (far more
# colours than the empty screen); the textures load first, which takes a
# while on a busy machine.
wait_for_first_frame() {
    local end=$(( SECONDS + 60 * slowdown ))
    while [ "$SECONDS" -le "$end" ]; do
        import -window root "$work/probe.png" 2>/dev/null &&
            [ "$(colours "$work/probe.png")" -ge 64 ] && return
        kill -0 "$program" 2>/dev/null || fail "the program ended before drawing"
        sleep 0.1
    done
    fail "no frame with more than a few colours was drawn within $(( 60 * slowdown )) s"
}

# wait_frames N: until the window has shown N more frames. Input sent before
# it has then been handled and drawn: the program reads its messages before
# each frame, so the second frame after them shows their effect at the
# latest.
wait_frames() {
    "$probe" frames "$window" "$1" $(( 20000 * slowdown )) >/dev/null ||
        fail "the window did not show $1 more frames within $(( 20 * slowdown )) s"
}

# shoot NAME: the whole screen as $out/NAME.png.
shoot() {
    import -window root "$out/$1.png" || fail "no screenshot $1"
}

# look DX DY STEPS: mouse look. Each step is a motion of its own, handled
# (the program pins the cursor back to the centre) before the next one.
look() {
    local dx=$1 dy=$2 steps=$3
    for _ in $(seq "$steps"); do
        xdotool mousemove_relative -- "$dx" "$dy"
        wait_frames 2
    done
}

# The picture above the HUD line (whose glyphs start at row 558): the HUD's
# digits change from frame to frame by themselves, so a check that something
# changed the scene looks here or in a part of it.
scene=800x550+0+0

# About pictures: the number of colours; the mean grey of a region WxH+X+Y;
# the root-mean-square difference of a region of two pictures, 0 … 1; and
# atLeast A B, true when A >= B.
colours() { convert "$1" -format '%k' info:; }
mean() { convert "$1" -crop "$2" +repage -colorspace gray -format '%[fx:mean]' info:; }
difference() {
    convert "$1" -crop "$3" +repage "$work/difference-a.png" &&
        convert "$2" -crop "$3" +repage "$work/difference-b.png" &&
        compare -metric RMSE "$work/difference-a.png" "$work/difference-b.png" null: 2>&1 |
        sed 's/.*(\(.*\))/\1/'
}
atLeast() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

# The start-up failure boxes of a display without the 800x600 mode, in the
# order they must appear.
expected_boxes=(
    "Didn't find good fullscreen mode"
    "Failed to Create OpenGL Rendering Context."
    "Couldn't Create Window"
)

# record_texts: every string any client draws, as the X server receives it,
# into $work/texts; the recorder's process is $recorder.
record_texts() {
    "$probe" texts >"$work/texts" 2>"$work/probe.log" &
    recorder=$!
    for _ in $(seq 100); do grep -q '^recording$' "$work/texts" 2>/dev/null && break; sleep 0.05; done
    grep -q '^recording$' "$work/texts" || fail "cannot record drawn text: $(cat "$work/probe.log")"
    printf '%s\n' "${expected_boxes[@]}" >"$work/expected"
}

# The boxes are drawn in the order they are shown, text and OK button alike.
# Under load the recording sometimes holds the start of a box's text as a
# string of its own (a redraw cut short); only whole texts count as boxes.
drawn_texts() { grep -v -x -e recording -e OK "$work/texts"; }
shown_messages() { drawn_texts | grep -x -F -f "$work/expected" | uniq; }

# wait_for_box INDEX: until box INDEX (from 0) is drawn, in its words.
wait_for_box() {
    local index=$1 message=${expected_boxes[$1]} drawn
    for _ in $(seq $(( 200 * slowdown ))); do
        [ "$(shown_messages | wc -l)" -gt "$index" ] && break
        kill -0 "$program" 2>/dev/null || fail "the program ended before box $((index + 1))"
        sleep 0.05
    done
    drawn=$(shown_messages | sed -n "$((index + 1))p")
    [ "$drawn" = "$message" ] || fail "box $((index + 1)) says '$drawn', not '$message'"
}

# up_to_box INDEX: box INDEX shown, each box before it dismissed.
up_to_box() {
    local earlier
    for ((earlier = 0; earlier < $1; ++earlier)); do
        wait_for_box "$earlier"
        click_box "$earlier"
    done
    wait_for_box "$1"
}

# click_box INDEX: the box shown, centred on the screen and captioned SKAVO,
# dismissed with a click on OK at the middle of its bottom edge; the first
# one is photographed as $out/first-box.png.
click_box() {
    local index=$1 line width height x y
    line=$(xwininfo -root -tree | grep -E '^ +0x[0-9a-f]+ "SKAVO"' | head -n1)
    [ -n "$line" ] || fail "no window for box $((index + 1))"
    read -r width height x y < <(sed -E 's/.* ([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+) .*/\1 \2 \3 \4/' <<<"$line")
    [ "$width" -lt 1024 ] || fail "box $((index + 1)) is a full-screen window: $line"
    [ "$index" -ne 0 ] || import -window root "$out/first-box.png"
    xdotool mousemove $((x + width / 2)) $((y + height - 28)) click 1
}

# box_windows: the top-level windows captioned SKAVO, the boxes', one a line.
box_windows() { xwininfo -root -tree | grep -E '^ +0x[0-9a-f]+ "SKAVO"'; }
