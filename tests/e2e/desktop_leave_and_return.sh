#!/bin/bash
# Leaving the program the way players do, on a player's desktop with a
# window manager (openbox): minimised, the desktop has its own mode back and
# the program rests (under 2 % of a core); restored, the 800x600 mode, the
# frames and the picture come back. Switching to another window does the
# same, and coming back to the program restores it again.
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"
source "$(dirname "$0")/desktop_support.bash"

other=""
trap 'exited=$?; for p in "$program" "$other" "$manager"; do [ -n "$p" ] && kill -KILL "$p" 2>/dev/null; done; (exit $exited); cleanup' EXIT

start_desktop with
start_window_manager

# cpu_percent SECONDS: the program's use of one core over SECONDS, from the
# user and system times in /proc/PID/stat.
cpu_percent() {
    local ticks before after
    ticks=$(getconf CLK_TCK)
    before=$(awk '{ print $14 + $15 }' "/proc/$program/stat")
    sleep "$1"
    after=$(awk '{ print $14 + $15 }' "/proc/$program/stat")
    awk -v d=$((after - before)) -v t="$ticks" -v s="$1" 'BEGIN { printf "%.2f", 100 * d / t / s }'
}

# presents: frames the program's window presented in two seconds.
presents() { "$probe" presents "$window" 2000; }

# back_in LABEL: after coming back, the mode, the window, the picture and
# the frames are those of a running program.
back_in() {
    wait_for_mode 800x600 10 || fail "$1: the 800x600 mode did not come back ($(current_mode))"
    sleep 1
    check_running_full_screen "$1"
    local frames
    frames=$(presents) || fail "$1: cannot count frames"
    echo "$1: mode $(current_mode), $frames frames in 2 s"
    [ "$frames" -ge 6 ] || fail "$1: only $frames frames in 2 s"
}

start_player_program
wait_for_window
wait_for_mode 800x600 10 || fail "the screen never changed to 800x600 ($(current_mode))"
wait_for_first_frame
back_in running
echo "running: $(cpu_percent 2) % of a core"

# ---------------------------------------------------------- minimised
xdotool windowminimize "$window" || fail "cannot minimise the window"
wait_for_mode 1024x768 10 || fail "minimised: the desktop's mode did not come back ($(current_mode))"
sleep 1
usage=$(cpu_percent 4)
echo "minimised: mode $(current_mode), $usage % of a core"
atLeast 2 "$usage" || fail "minimised, the program uses $usage % of a core"
kill -0 "$program" 2>/dev/null || fail "the program ended while minimised"

xdotool windowactivate "$window" || fail "cannot bring the window back"
back_in restored

# ---------------------------------------------------------- another window
xmessage -name other -geometry 300x100+10+10 "another window" &
other=$!
for _ in $(seq 100); do
    otherwin=$(xdotool search --classname '^other$' 2>/dev/null | head -n1)
    [ -n "$otherwin" ] && break
    sleep 0.1
done
[ -n "$otherwin" ] || fail "the other window did not appear"
xdotool windowactivate "$otherwin" || fail "cannot switch to the other window"
wait_for_mode 1024x768 10 || fail "switched away: the desktop's mode did not come back ($(current_mode))"
sleep 1
usage=$(cpu_percent 4)
echo "switched away: mode $(current_mode), $usage % of a core"
atLeast 2 "$usage" || fail "switched away, the program uses $usage % of a core"

xdotool windowactivate "$window" || fail "cannot switch back to the program"
back_in switched_back

xdotool key Escape
wait_for_exit 5
echo "exit code $status; mode after: $(current_mode)"
[ "$status" -eq 0 ] || fail "exit code $status"
wait_for_mode 1024x768 5 || fail "the desktop's mode did not come back after Escape ($(current_mode))"
[ ! -s "$work/stderr" ] || fail "the program printed: $(cat "$work/stderr")"
