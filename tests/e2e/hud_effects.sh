#!/bin/bash
# The HUD, the particles and the clouds in the real program on its own Xvfb,
# photographed as a player sees them:
#   start      the HUD line along the bottom
#   lift       Space held: exhaust and smoke under the rising craft
#   click      the left button held: shots
#   keyshots   X held: shots
#   sky        the camera turned up towards the sky flare
#   clouds     C pressed with the camera turned round; noclouds after C again
# Each picture is checked for what it must show, then Escape must end the
# program with exit code 0.
#
#   tests/e2e/hud_effects.sh BUILD_DIR OUT_DIR
set -u

build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for the screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
source "$(dirname "$0")/shell_support.bash"

# Pixels of a region (WxH+X+Y) that pass an fx test of r, g and b.
count() {
    convert "$1" -crop "$2" +repage -fx "$3 ? 1 : 0" -format '%[fx:mean*w*h]' info: | cut -d. -f1
}

start_server 800x600x16
start_program
wait_for_window
xdotool windowfocus --sync "$window" 2>/dev/null || true

wait_for_first_frame
shoot start

xdotool keydown space
sleep 2
wait_frames 2
shoot lift
xdotool keyup space

# Shots live 3.75 s: let the left button's die before X fires its own.
xdotool mousedown 1
sleep 0.6
wait_frames 2
shoot click
xdotool mouseup 1
sleep 4.5
wait_frames 2
shoot calm
xdotool keydown x
sleep 0.6
wait_frames 2
shoot keyshots
xdotool keyup x
sleep 4.5
wait_frames 2

# The first flare rises from about (-1129, 1000, 921), up and to the left of
# the start view: 37 degrees of yaw and 53 of pitch away.
look 52 0 4
look 0 -49 6
shoot sky

# Back down, then half a turn: the start cell's cluster lies behind the
# start view, towards -z.
look 0 49 6
look 100 0 10
xdotool key c
wait_frames 2
shoot clouds
xdotool key c
wait_frames 2
shoot noclouds

xdotool key Escape
wait_for_exit 10
[ "$status" -eq 0 ] || fail "exit code $status after Escape"

# The HUD: light glyphs along the bottom, from the left edge across the
# line; the text's own rows, not the scene, hold them.
hud=$(count "$out/start.png" 740x22+0+558 'r > 0.7 && g > 0.7 && b > 0.7')
[ "$hud" -ge 400 ] || fail "the HUD line shows only $hud light pixels"
left=$(count "$out/start.png" 40x22+0+558 'r > 0.7 && g > 0.7 && b > 0.7')
[ "$left" -ge 20 ] || fail "the HUD line does not start at the left edge ($left pixels)"
above=$(count "$out/start.png" 740x22+0+530 'r > 0.7 && g > 0.7 && b > 0.7')
[ "$above" -lt "$((hud / 4))" ] || fail "light pixels above the HUD line ($above)"

# Lift: the smoke and exhaust brighten the column under the craft.
below_start=$(mean "$out/start.png" 120x160+340+370)
below_lift=$(mean "$out/lift.png" 120x160+340+370)
atLeast "$below_lift" "$(awk -v a="$below_start" 'BEGIN { print a + 0.025 }')" ||
    fail "no exhaust or smoke under the rising craft ($below_lift against $below_start)"

# Shots glow green and white; none are left after 4.5 s.
green='g > 0.45 && g > r + 0.15 && g > b'
for shot in click keyshots; do
    n=$(count "$out/$shot.png" 800x550+0+0 "$green")
    [ "$n" -ge 200 ] || fail "$shot.png shows only $n shot pixels"
done
calm=$(count "$out/calm.png" 800x550+0+0 "$green")
[ "$calm" -lt 50 ] || fail "shots still shown after they died ($calm pixels)"

# The flare: a large orange glow in the upper part of the sky view.
orange=$(count "$out/sky.png" 800x400+0+0 'r > 0.6 && g > 0.25 && g < 0.85 && b < 0.35 && r > g + 0.15')
[ "$orange" -ge 2000 ] || fail "no sky flare in view ($orange orange pixels)"

# Clouds: C adds the puffs, C again takes them away. Turned this way, the
# start cell's cluster shows at the top left, well above the HUD line.
clouds=$(difference "$out/clouds.png" "$out/noclouds.png" 400x200+0+0)
atLeast "$clouds" 0.08 || fail "the clouds toggle did not change the picture at the top left ($clouds)"

echo "hud $hud px (left $left, above $above); under the craft $below_start -> $below_lift;" \
     "shots $calm px after they died; flare $orange px; clouds toggle $clouds"
echo "hud and effects: $out/start.png $out/lift.png $out/click.png $out/keyshots.png $out/sky.png $out/clouds.png"
