#!/bin/bash
# The real program on its own Xvfb, photographed as a player sees it: the
# start view, the camera turned with the mouse, after holding Up and Left,
# and the cockpit view. Checks that
# each picture shows a drawn scene, that flying and the camera switch change
# the picture, and that Escape ends the program with exit code 0.
#
#   tests/e2e/screenshots.sh BUILD_DIR OUT_DIR [--readme PNG]
#
# --readme copies the picture with the lowered camera to PNG: the README
# picture is made this way.
set -u

build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for the screenshots}
readme=""
if [ "${3:-}" = "--readme" ]; then readme=${4:?picture to write}; fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
source "$(dirname "$0")/shell_support.bash"

start_server 800x600x16
start_program
wait_for_window
xdotool windowfocus --sync "$window" 2>/dev/null || true

wait_for_first_frame
shoot start

# A lower camera turned toward the mountains (mouse look turns it by 0.18
# degrees per pixel): the saucer with the valley, the horizon band and the
# stars behind it.
look 50 0 3
look 0 -37 3
shoot view

xdotool keydown Up keydown Left
sleep 1.5
xdotool keyup Up keyup Left
wait_frames 2
shoot flown

# The ground of the flight is the plane y = 0, which the valley's slopes
# rise above: strong lift takes the eye clear of them. The cockpit view looks
# ahead at pitch 0; tilted 36 degrees down it shows the deck and the cockpit
# pit around the eye.
xdotool keydown b
sleep 1
xdotool keyup b
wait_frames 2
shoot lifted
# V held over a few frames, not tapped: the switch acts on the press, and
# the picture is taken frames after the release.
xdotool keydown v
wait_frames 3
xdotool keyup v
wait_frames 3
shoot switched
look 0 50 4
shoot cockpit

xdotool key Escape
wait_for_exit 5
[ "$status" -eq 0 ] || fail "exit code $status after Escape"

# A drawn scene: textured and shaded, so many colours, not one flat fill.
# (The cockpit is dark and the screen has 16 bits per pixel: a hundred or so.)
for shot in start view flown cockpit; do
    n=$(colours "$out/$shot.png")
    [ "$n" -ge 64 ] || fail "$shot.png has only $n colours"
done

# Each change shows in the scene above the HUD line, whose digits change
# anyway. The camera switch is judged on the frames just before and after V
# (afterwards the mouse would change the picture even without a switch), at
# the craft's place in the middle of the outside view: the cockpit view has
# no craft there. Below it the exhaust changes by itself.
looked=$(difference "$out/start.png" "$out/view.png" "$scene")
flown=$(difference "$out/view.png" "$out/flown.png" "$scene")
switched=$(difference "$out/lifted.png" "$out/switched.png" 120x60+340+280)
echo "differences: mouse look $looked, flying $flown (above the HUD line), camera switch $switched (the craft)"
atLeast "$looked" 0.05 || fail "the mouse did not turn the camera ($looked)"
atLeast "$flown" 0.02 || fail "flying did not change the picture ($flown)"
atLeast "$switched" 0.15 || fail "the camera switch did not change the picture at the craft ($switched)"

# The start view looks at the point above the craft: the craft stands out
# from the valley around it at the centre of the picture.
centre=$(mean "$out/start.png" 60x30+370+285)
around=$(mean "$out/start.png" 60x30+370+385)
awk -v a="$centre" -v b="$around" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d >= 0.03) }' ||
    fail "nothing stands out at the centre of the start view ($centre against $around)"

if [ -n "$readme" ]; then
    cp "$out/view.png" "$readme" || fail "cannot write $readme"
fi
echo "screenshots: $out/start.png $out/view.png $out/flown.png $out/cockpit.png"
