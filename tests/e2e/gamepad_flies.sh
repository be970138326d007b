#!/bin/bash
# A game pad flies the real program on its own Xvfb. SDL's virtual pad,
# from the preloaded skavo-virtual-pad library, is plugged in once the
# program runs and worked through its script file:
#   start      before the pad
#   lift       A and X held: exhaust under the rising craft, and shots
#   unplugged  4.5 s after the pad was pulled out while holding them: no
#              shots left (X is not stuck) and no exhaust
#   turned     the right stick held still, fully up, for 0.3 s: the camera
#              tilts up by some 54 degrees, towards the sky
# then a pad plugged in again quits the program with Start and Back, exit 0.
#
#   tests/e2e/gamepad_flies.sh BUILD_DIR OUT_DIR
set -u

build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for the screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
source "$(dirname "$0")/shell_support.bash"

library="$build/tests/e2e/skavo-virtual-pad.so"
[ -f "$library" ] || fail "no $library (build the skavo-virtual-pad target)"

# Pixels of a region (WxH+X+Y) that pass an fx test of r, g and b.
count() {
    convert "$1" -crop "$2" +repage -fx "$3 ? 1 : 0" -format '%[fx:mean*w*h]' info: | cut -d. -f1
}

# pad LINE...: lines for the virtual pad, read at the program's next look
# at its events.
pad_script="$work/pad"
: >"$pad_script"
pad() { printf '%s\n' "$@" >>"$pad_script"; }

start_server 800x600x16
run_under=(env LD_PRELOAD="${LD_PRELOAD:+$LD_PRELOAD:}$library" SKAVO_VIRTUAL_PAD="$pad_script")
start_program
wait_for_window
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for_first_frame
shoot start

pad plug
wait_frames 4
pad "button a 1" "button x 1"
sleep 0.6
wait_frames 2
shoot lift

pad unplug
sleep 4.5
wait_frames 2
shoot unplugged

pad plug
wait_frames 4
shoot before-turn
sleep 0.5
wait_frames 4
shoot still
pad "axis righty -32768"
sleep 0.3
pad "axis righty 0"
wait_frames 4
shoot turned

pad "button start 1" "button back 1"
wait_for_exit 10
[ "$status" -eq 0 ] || fail "exit code $status after Start and Back"
grep -s '^virtual pad:' "$work/stderr" && fail "the virtual pad failed"

green='g > 0.45 && g > r + 0.15 && g > b'
shots=$(count "$out/lift.png" 800x550+0+0 "$green")
[ "$shots" -ge 200 ] || fail "X on the pad fired no shots ($shots shot pixels)"
left=$(count "$out/unplugged.png" 800x550+0+0 "$green")
[ "$left" -lt 50 ] || fail "shots went on after the pad was unplugged ($left pixels)"

below_start=$(mean "$out/start.png" 120x160+340+370)
below_lift=$(mean "$out/lift.png" 120x160+340+370)
below_unplugged=$(mean "$out/unplugged.png" 120x160+340+370)
atLeast "$below_lift" "$(awk -v a="$below_start" 'BEGIN { print a + 0.025 }')" ||
    fail "A on the pad lifted nothing: no exhaust under the craft ($below_lift against $below_start)"
atLeast "$(awk -v a="$below_start" 'BEGIN { print a + 0.025 }')" "$below_unplugged" ||
    fail "exhaust went on after the pad was unplugged ($below_unplugged against $below_start)"

# The craft sinks back after the lift, so even a still camera's picture
# changes a little in half a second; the sky coming into view, far more.
still=$(difference "$out/before-turn.png" "$out/still.png" "$scene")
turn=$(difference "$out/still.png" "$out/turned.png" "$scene")
atLeast "$turn" "$(awk -v a="$still" 'BEGIN { print 3 * a + 0.02 }')" ||
    fail "the right stick did not turn the camera ($turn, against $still without it)"

echo "shots $shots px, $left px after unplugging; under the craft $below_start -> $below_lift ->" \
     "$below_unplugged; right stick turn $turn (still $still)"
echo "game pad: $out/start.png $out/lift.png $out/unplugged.png $out/before-turn.png $out/turned.png"
