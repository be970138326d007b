#!/bin/bash
# The GL stream of the real program, seen from outside. Each situation is
# one run under apitrace with MESA_DEBUG=1, driven with xdotool and ended
# with Escape while its keys are still held, so the last frame of the trace
# shows the situation:
#   external  the start, at rest, clouds on
#   pools     Space, X and Left held: exhaust, smoke and shots; clouds off
#   cockpit   the cockpit view, X held; clouds off
# The last frame must match steps/SITUATION.steps (with steps/common.steps),
# and the frame that a steps/SITUATION-*.steps names must match that one
# (the first frame, with the start-up, for the external run). Every frame
# must balance its matrix pushes and pops, the HUD text read back from the
# glyph textures must agree with the flight state the frame draws, and Mesa
# must report no error.
#
#   tests/render/trace/frame_stream.sh BUILD_DIR OUT_DIR [SITUATION...]
#
# Runs on $DISPLAY when it is set (the test command's own Xvfb), otherwise on
# an Xvfb of its own. The traces are left in OUT_DIR; a dump is kept only
# when its check fails.
set -u

build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for the traces}
shift 2
mkdir -p "$out"
out=$(cd "$out" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../e2e/shell_support.bash"
export MESA_DEBUG=1

# apitrace runs the program as its child: stop that child too when a run
# fails halfway.
stop_traced() {
    if [ -n "$program" ]; then pkill -P "$program" 2>/dev/null; fi
    xdotool keyup space x Left 2>/dev/null
    cleanup
}
trap stop_traced EXIT

[ -n "${DISPLAY:-}" ] || start_server 800x600x16

# What each situation does before Escape, from the first frame on. The
# frame rate shows after a second of frames.
drive_external() { xdotool key c; sleep 1.6; }
drive_pools() {
    xdotool keydown space keydown x keydown Left
    sleep 1.6
}
drive_cockpit() {
    xdotool key v keydown x
    sleep 1.6
}

# trace SITUATION: one traced run, its dump checked.
trace() {
    local name=$1 started
    started=$(date +%s)
    run_under=(apitrace trace -o "$out/$name.trace")
    rm -f "$out/$name.trace"
    start_program
    wait_for_window
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    wait_for_first_frame
    "drive_$name"
    xdotool key Escape
    wait_for_exit 20
    xdotool keyup space x Left 2>/dev/null
    [ "$status" -eq 0 ] || fail "$name: exit code $status after Escape: $(cat "$work/stderr")"
    if grep -h "Mesa: User error" "$work/stdout" "$work/stderr"; then
        fail "$name: Mesa reported errors"
    fi
    apitrace dump --arg-names=no --color=never --grep='^gl(?!Normal|TexCoord)' "$out/$name.trace" >"$out/$name.dump" ||
        fail "$name: apitrace could not dump the trace"
    for steps in "$here/steps/$name.steps" "$here/steps/$name"-*.steps; do
        [ -f "$steps" ] || continue
        python3 "$here/check_frame.py" "$steps" "$out/$name.dump" ||
            fail "$name: the trace differs from steps/${steps##*/} (dump: $out/$name.dump)"
    done
    rm -f "$out/$name.dump"
    echo "$name: passed in $(( $(date +%s) - started )) s"
}

situations=("$@")
[ ${#situations[@]} -gt 0 ] || situations=(external pools cockpit)
begun=$(date +%s)
for situation in "${situations[@]}"; do
    trace "$situation"
done
echo "GL stream: ${situations[*]} passed in $(( $(date +%s) - begun )) s"
