#!/bin/bash
# Away means away in the Alt+Enter window too: on a player's desktop with a
# window manager (openbox), SKAVO in its 800x600 window and another window
# taking the focus. While away SKAVO draws no frame and uses next to no
# CPU; when the focus comes back the frames come again and the craft is
# where it was. A window uncovered while away shows its picture again (the
# one paint an uncovered window gets). Before, SKAVO drew on at full speed
# behind the other window (1.7 cores measured).
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"
source "$(dirname "$0")/desktop_support.bash"

other=""
trap 'exited=$?; for p in "$program" "$manager" "$other"; do [ -n "$p" ] && kill -KILL "$p" 2>/dev/null; done; (exit $exited); cleanup' EXIT

# cpu_ms: the program's CPU time so far, in milliseconds.
cpu_ms() {
    awk -v tick="$(getconf CLK_TCK)" '{ print int(($14 + $15) * 1000 / tick) }' "/proc/$program/stat"
}

# away_check LABEL: another window has the focus; over 3 s the program
# shows no frame and uses under 3 % of a core (the idle wait wakes ten
# times a second; drawing on takes whole cores). The count of frames
# includes one report of the whole window as it begins (an idle window
# counts 1).
faults=()
away_check() {
    local label=$1 frames before used
    xdotool windowactivate --sync "$other_window" || fail "$label: cannot focus the other window"
    sleep 1
    before=$(cpu_ms)
    frames=$("$probe" presents "$window" 3000) || fail "$label: cannot count frames"
    used=$(( $(cpu_ms) - before ))
    echo "$label: away 3 s: $frames frames, $used ms of CPU"
    [ "$frames" -le 1 ] || faults+=("$label: $frames frames drawn while away")
    [ "$used" -lt 90 ] || faults+=("$label: $used ms of CPU in 3 s away")
}

# back_check LABEL: the focus back, frames come again.
back_check() {
    local label=$1 frames
    xdotool windowactivate --sync "$window" || fail "$label: cannot bring the window back"
    frames=$("$probe" presents "$window" 2000) || fail "$label: cannot count frames"
    echo "$label: back: $frames frames in 2 s"
    [ "$frames" -ge 6 ] || faults+=("$label: only $frames frames in 2 s after coming back")
}

start_desktop with
start_window_manager

# The other window, out of SKAVO's way at the screen's bottom right.
xmessage -geometry 100x40+910+700 away >/dev/null 2>&1 &
other=$!
for _ in $(seq 100); do
    other_window=$(xdotool search --onlyvisible --class Xmessage 2>/dev/null | head -n1)
    [ -n "$other_window" ] && break
    sleep 0.1
done
[ -n "$other_window" ] || fail "the other window did not appear"

start_player_program
wait_for_window
wait_for_mode 800x600 10 || fail "the screen never changed to 800x600 ($(current_mode))"
wait_for_first_frame
alt_enter
wait_for_mode 1024x768 10 || fail "the window: the desktop's mode did not come back ($(current_mode))"
sleep 1
wait_frames 2
import -window "$window" "$out/window.png" || fail "no screenshot"

away_check window
back_check window
wait_frames 2
import -window "$window" "$out/window_back.png" || fail "no screenshot"
figure=$(difference "$out/window.png" "$out/window_back.png" "$scene")
echo "window: back where it was: the picture differs by $figure from before (limit 0.025)"
atLeast 0.025 "$figure" || faults+=("window: the picture differs by $figure after coming back")

# Away, a window moved over SKAVO's and off again: the uncovered part
# shows the picture again (the one paint an uncovered window gets), not
# what covered it.
away_check uncovered
left=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $NF}')
top=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $NF}')
xdotool windowsize --sync "$other_window" 400 300
xdotool windowmove --sync "$other_window" $(( left + 100 )) $(( top + 100 ))
sleep 0.5
xdotool windowmove --sync "$other_window" 910 700
sleep 1
import -window "$window" "$out/uncovered.png" || fail "no screenshot"
figure=$(difference "$out/window.png" "$out/uncovered.png" 300x200+150+150)
echo "uncovered: the part that was covered differs by $figure from the picture before (limit 0.025)"
atLeast 0.025 "$figure" || faults+=("uncovered: the uncovered part differs by $figure from the picture")
back_check uncovered

xdotool key Escape
wait_for_exit 5
[ "$status" -eq 0 ] || fail "exit code $status"
[ ! -s "$work/stderr" ] || fail "the program printed: $(cat "$work/stderr")"
[ "${#faults[@]}" -eq 0 ] || fail "$(printf '%s\n' "${faults[@]}")"
echo "away from the window: no frames, next to no CPU, the picture after an uncovering, back where it was"
