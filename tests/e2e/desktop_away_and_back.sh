#!/bin/bash
# Time the player does not see does not pass: on a player's desktop with a
# window manager (openbox), the craft rests; the window is minimised for a
# while and restored, then the process is stopped (SIGSTOP) for as long and
# continued. Each time the craft must be where it was: the picture above
# the HUD line matches the one before within the idle glow's flicker, and
# the band of ground below the HUD's glyphs, which shows any change of
# height at once, has not moved. Before the clock stood still, the first
# frame back took the whole absence as one delta and threw the craft about
# 1,100 units up after 20 s.
#
# The absence is 20 s in the plain build and 10 s in the sanitized one: that
# run looks for memory and undefined-behaviour faults on the same path, and
# 10 s is still plainly past the 6.7 s from which one delta threw the old
# program's craft up (its vertical damping, 1 - 0.15 dt, changes sign).
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"
source "$(dirname "$0")/desktop_support.bash"

away=20
if [ "$slowdown" -gt 1 ]; then away=10; fi

# Regions of an 800x600 picture: the scene above the HUD line ($scene) and
# the ground below the HUD's glyphs (rows 564 … 574), which the glyphs, the
# frame rate among them, never touch.
hud_ground=800x20+0+580
# Limits: two pictures of the craft at rest differed by 0.005 … 0.01 in the
# scene (the idle glow flickers) and by 0 … 0.0012 below the HUD line; the
# old program's craft, thrown up by one delta, differed by 0.08 … 0.16 and
# 0.06 … 0.07.
scene_limit=0.025
hud_limit=0.01

# picture NAME: the 800x600 mode's picture as $out/NAME.png.
picture() {
    import -window root -crop 800x600+0+0 +repage "$out/$1.png" || fail "no screenshot $1"
}

# compare_with_rest LABEL: the picture LABEL against the one at rest before
# any absence, printed and judged; what is wrong is kept in $faults, so that
# every figure is printed before the script fails.
faults=()
compare_with_rest() {
    local label=$1 scene_figure hud_figure
    scene_figure=$(difference "$out/rest.png" "$out/$label.png" "$scene")
    hud_figure=$(difference "$out/rest.png" "$out/$label.png" "$hud_ground")
    echo "$label: difference from the craft at rest: $scene_figure above the HUD line (limit $scene_limit)," \
         "$hud_figure below its glyphs (limit $hud_limit)"
    atLeast "$scene_limit" "$scene_figure" ||
        faults+=("$label: the picture above the HUD line differs by $scene_figure from the one at rest")
    atLeast "$hud_limit" "$hud_figure" ||
        faults+=("$label: the ground below the HUD line moved (difference $hud_figure): the craft's height changed")
}

start_desktop with
start_window_manager

start_player_program
wait_for_window
wait_for_mode 800x600 10 || fail "the screen never changed to 800x600 ($(current_mode))"
wait_for_first_frame
# The craft starts on the ground; two pictures a second apart show it at
# rest and how much the idle glow flickers.
sleep 1
wait_frames 2
picture rest
sleep 1
wait_frames 2
picture rest_again
echo "at rest: two pictures 1 s apart differ by $(difference "$out/rest.png" "$out/rest_again.png" "$scene")" \
     "above the HUD line, $(difference "$out/rest.png" "$out/rest_again.png" "$hud_ground") below its glyphs"

# ---------------------------------------------------------- minimised
xdotool windowminimize "$window" || fail "cannot minimise the window"
wait_for_mode 1024x768 10 || fail "minimised: the desktop's mode did not come back ($(current_mode))"
sleep "$away"
kill -0 "$program" 2>/dev/null || fail "the program ended while minimised"
xdotool windowactivate "$window" || fail "cannot bring the window back"
wait_for_mode 800x600 10 || fail "restored: the 800x600 mode did not come back ($(current_mode))"
# A frame or two after the return, then a second later: the craft must be
# at rest where it was, not on its way anywhere.
wait_frames 3
picture restored
sleep 1
wait_frames 2
picture restored_later
compare_with_rest restored
compare_with_rest restored_later

# ---------------------------------------------------------- stopped
kill -STOP "$program" || fail "cannot stop the program"
sleep "$away"
kill -CONT "$program" || fail "cannot continue the program"
wait_frames 3
picture continued
sleep 1
wait_frames 2
picture continued_later
compare_with_rest continued
compare_with_rest continued_later

xdotool key Escape
wait_for_exit 5
[ "$status" -eq 0 ] || fail "exit code $status"
[ ! -s "$work/stderr" ] || fail "the program printed: $(cat "$work/stderr")"
[ "${#faults[@]}" -eq 0 ] || fail "$(printf '%s\n' "${faults[@]}")"
echo "away ${away} s minimised and ${away} s stopped: the craft stayed where it was"
