#!/bin/bash
# On a player's desktop (a real X server at 24 bits, 1024x768, with an
# 800x600 mode among its modes), each way out of the program gives the
# desktop its own mode back and ends with exit code 0. While the program
# runs, the screen is in the 800x600 mode, the window covers it and shows
# the textured scene.
#
# The desktop's depth is 24 and no 800x600 mode there has 16 bits per
# pixel, so the mode the program takes is one of the 16-bit entries the
# display layer adds to the list: the resolution changes, the depth stays.
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"
source "$(dirname "$0")/desktop_support.bash"

start_desktop with
desktop_depth=$(xdpyinfo | awk '/depth of root window/ {print $(NF-1)}')
[ "$desktop_depth" = 24 ] || fail "the desktop is $desktop_depth bits deep, not 24"
[ "$(current_mode)" = 1024x768 ] || fail "the desktop starts in mode $(current_mode), not 1024x768"
xrandr --current | grep -qE '^ +800x600 ' || fail "the desktop lists no 800x600 mode"
# Nothing at 16 bits here: a 16-bit mode taken can only be the layer's own.
! xdpyinfo | grep -qE 'depth: +16 planes' || fail "the desktop offers 16-bit visuals"

# way out: how it is taken, given the program's process id and its window.
declare -A ways=(
    [escape]='xdotool key Escape'
    [close_request]='"$probe" close "$window"'
    [sigterm]='kill -TERM "$program"'
    [sigint]='kill -INT -- "-$program"'
    [window_destroyed]='xdotool windowclose "$window"'
)
order=(escape close_request sigterm sigint window_destroyed)

for way in "${order[@]}"; do
    before=$(current_mode)
    start_player_program
    wait_for_window
    wait_for_mode 800x600 10 || fail "$way: the screen never changed to 800x600 (it shows $(current_mode))"
    wait_for_first_frame
    sleep 0.5
    check_running_full_screen "$way"
    during=$(current_mode)
    depth=$(xdpyinfo | awk '/depth of root window/ {print $(NF-1)}')
    [ "$depth" = 24 ] || fail "$way: the screen is $depth bits deep while the program runs"
    depth=$(xwininfo -id "$window" | awk '/Depth:/ {print $NF}')
    [ "$depth" = 24 ] || fail "$way: the window is $depth bits deep, not the desktop's 24"

    eval "${ways[$way]}" || fail "$way: could not take this way out"
    wait_for_exit 5
    wait_for_mode 1024x768 5 || fail "$way: the desktop's mode did not come back: $(current_mode) after exit code $status"
    after=$(current_mode)
    echo "$way: mode $before before, $during during, $after after; exit code $status in $elapsed_ms ms"
    [ "$status" -eq 0 ] || fail "$way: exit code $status"
    [ ! -s "$work/stderr" ] || fail "$way: the program printed: $(cat "$work/stderr")"
done
