#!/bin/bash
# Alt+Enter on a player's desktop with a window manager (openbox): full
# screen in the 800x600 mode, then an 800x600 window on the desktop's own
# mode (1024x768) showing the same textured picture, then full screen
# again; Escape from full screen and from the window each give the desktop
# its mode back and end with exit code 0.
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"
source "$(dirname "$0")/desktop_support.bash"

manager=""
trap 'exited=$?; for p in "$program" "$manager"; do [ -n "$p" ] && kill -KILL "$p" 2>/dev/null; done; (exit $exited); cleanup' EXIT

start_desktop with
start_window_manager

# check_running_in_window LABEL: the desktop's own mode, the program in an
# 800x600 window that is not full screen, with the textured picture in it
# (as check_running_full_screen judges it) and frames coming.
check_running_in_window() {
    local label=$1 size state grey region frames
    wait_for_mode 1024x768 10 || fail "$label: the desktop's mode did not come back ($(current_mode))"
    sleep 1
    size=$(xwininfo -id "$window" | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h}')
    [ "$size" = 800x600 ] || fail "$label: the window is $size, not 800x600"
    state=$(xprop -id "$window" _NET_WM_STATE)
    ! grep -q FULLSCREEN <<<"$state" || fail "$label: the window is still full screen ($state)"
    import -window "$window" "$out/$label.png" || fail "$label: no screenshot"
    [ "$(colours "$out/$label.png")" -ge 64 ] || fail "$label: the picture has only $(colours "$out/$label.png") colours"
    for region in 300x150+0+0 800x24+0+576; do
        grey=$(mean "$out/$label.png" "$region")
        atLeast 0.35 "$grey" || fail "$label: region $region has mean grey $grey; untextured or misplaced?"
    done
    frames=$("$probe" presents "$window" 2000) || fail "$label: cannot count frames"
    [ "$frames" -ge 6 ] || fail "$label: only $frames frames in 2 s"
    echo "$label: mode $(current_mode), window $size, $frames frames in 2 s"
}

# escape_and_check LABEL: Escape ends the program with exit code 0 and the
# desktop has its own mode.
escape_and_check() {
    xdotool key Escape
    wait_for_exit 5
    echo "$1: exit code $status; mode after: $(current_mode)"
    [ "$status" -eq 0 ] || fail "$1: exit code $status"
    wait_for_mode 1024x768 5 || fail "$1: the desktop's mode did not come back after Escape ($(current_mode))"
    [ ! -s "$work/stderr" ] || fail "$1: the program printed: $(cat "$work/stderr")"
}

start_player_program
wait_for_window
wait_for_mode 800x600 10 || fail "the screen never changed to 800x600 ($(current_mode))"
wait_for_first_frame
sleep 0.5
check_running_full_screen full_screen

alt_enter
check_running_in_window window

alt_enter
wait_for_mode 800x600 10 || fail "full screen again: the 800x600 mode did not come back ($(current_mode))"
sleep 1
check_running_full_screen full_screen_again
echo "full screen again: mode $(current_mode)"
escape_and_check "Escape in full screen"

start_player_program
wait_for_window
wait_for_mode 800x600 10 || fail "second run: the screen never changed to 800x600 ($(current_mode))"
wait_for_first_frame
alt_enter
check_running_in_window second_window
escape_and_check "Escape in the window"
