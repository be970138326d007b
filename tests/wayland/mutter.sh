#!/bin/bash
# SKAVO in a headless mutter session (GNOME's compositor) with a 1920x1080
# virtual monitor, through Xwayland as a GNOME player runs it. Input and
# pictures go through mutter's own D-Bus interfaces (mutter_control.py: a
# remote-desktop session, a screen cast read through PipeWire). The checks
# are those of compositor_support.bash.
#
#   tests/wayland/mutter.sh BUILD_DIR OUT_DIR
set -u

build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for the screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
source "$(dirname "$0")/compositor_support.bash"

make_session_user
copy_program
cp "$(dirname "$0")/mutter_control.py" "$work/program/" && chmod a+r "$work/program/mutter_control.py"
render_references

user_folder compositor-runtime
runtime=$folder
# PipeWire carries the screen cast; it must be on the session's own bus.
as_user "$runtime" dbus-run-session -- bash -c \
    'echo "$DBUS_SESSION_BUS_ADDRESS" >"$HOME/bus"; pipewire >"$HOME/pipewire.log" 2>&1 &
     exec mutter --headless --wayland --virtual-monitor 1920x1080' >"$work/mutter.log" 2>&1 &
session_pids+=($!)

# Xwayland's display is named in mutter's log once it runs.
x_display=""
for _ in $(seq 400); do
    x_display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/mutter.log" | head -n1)
    [ -n "$x_display" ] && [ -s "$home/bus" ] && break
    kill -0 "${session_pids[0]}" 2>/dev/null || fail "mutter ended at start-up: $(tail -n 5 "$work/mutter.log")"
    sleep 0.05
done
[ -n "$x_display" ] || fail "mutter named no Xwayland display within 20 s: $(tail -n 5 "$work/mutter.log")"
socket=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' | head -n1)
authority=$(find "$runtime" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n1)
[ -n "$socket" ] && [ -n "$authority" ] || fail "mutter made no Wayland socket or X authority file"

# The controller reads its commands from a pipe and answers on a file.
mkfifo "$work/control"
chown "$session_user" "$work/control"
as_user "$runtime" DBUS_SESSION_BUS_ADDRESS="$(cat "$home/bus")" \
    /usr/bin/python3 "$work/program/mutter_control.py" <"$work/control" >"$work/control.out" 2>"$work/control.err" &
session_pids+=($!)
exec 7>"$work/control"
answers=0

# answer SECONDS: the controller's next line, in $answer.
answer() {
    answers=$((answers + 1))
    for _ in $(seq $(($1 * 20))); do
        [ "$(wc -l <"$work/control.out")" -ge "$answers" ] && break
        sleep 0.05
    done
    answer=$(sed -n "${answers}p" "$work/control.out")
    [ -n "$answer" ] || fail "mutter's remote desktop did not answer within $1 s: $(tail -n 5 "$work/control.err")"
}
answer 30
[ "$answer" = ready ] || fail "no remote desktop and screen cast in mutter: $answer"

# control COMMAND…: one command to the controller, which must succeed.
control() {
    echo "$*" >&7
    answer 60
    [ "${answer%% *}" = ok ] || fail "mutter: $* failed: $answer"
}

# read_mode: the monitor's mode, WIDTHxHEIGHT, in $mode. (Not a command
# substitution: the count of answers must stay in this shell.)
read_mode() {
    control mode
    mode=${answer#ok }
}

# shoot NAME: the monitor as $out/NAME.png.
shoot() {
    control shot "$home/$1.png"
    cp "$home/$1.png" "$out/$1.png" || fail "no screenshot $1"
}

on_x() { DISPLAY=$x_display XAUTHORITY=$authority "$@"; }

read_mode
[ "$mode" = 1920x1080 ] || fail "the monitor is $mode, not 1920x1080"
shoot_settled before

# The remote desktop's first key is lost (the virtual keyboard is being set
# up as it comes): a Shift press on the empty desktop takes that place.
control key 42
start_session_program WAYLAND_DISPLAY="$socket" DISPLAY="$x_display" XAUTHORITY="$authority"

# The window, then a drawn frame (the desktop's own gradient has many
# colours too: a frame is a picture unlike it). Each photograph takes a few
# seconds here, so the first is taken 2 s after the window shows, when the
# frame is no longer the first one (whose start-up light colours are
# brighter).
window=""
for _ in $(seq $((300 * slowdown))); do
    window=$(on_x xdotool search --onlyvisible --name '^SKAVO$' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    program_alive
    sleep 0.1
done
[ -n "$window" ] || fail "no window titled SKAVO within $((30 * slowdown)) s"
echo "window shown after $SECONDS s"
for _ in $(seq $((30 * slowdown))); do
    sleep 2
    shoot start
    atLeast "$(difference "$out/before.png" "$out/start.png" 1920x1080+0+0)" 0.05 && break
    program_alive
done
atLeast "$(difference "$out/before.png" "$out/start.png" 1920x1080+0+0)" 0.05 ||
    fail "no frame was drawn within $((60 * slowdown)) s"
echo "start view photographed after $SECONDS s"

label="mutter (xwayland)"
check_picture_box "$out/start.png" "$label"
check_start_view "$out/start.png" "$label"

# The first motion of the session's new pointer reaches the program as no
# motion: a motion of nothing goes first.
control move 0 0
sleep 0.3
for _ in $(seq "$look_steps"); do
    control move $((look_dx / look_steps)) $((look_dy / look_steps))
    sleep 0.3
done
sleep 0.5
shoot look
echo "look photographed after $SECONDS s"
check_look "$out/look.png" "$label"

control key 1  # Escape
check_escape_exit "$label"
check_gl_errors

read_mode
[ "$mode" = 1920x1080 ] || problem "$label: the monitor is $mode after the program, not 1920x1080"
[ -z "$(on_x xdotool search --name '^SKAVO$' 2>/dev/null)" ] || problem "$label: the SKAVO window is still there"
shoot_settled after
check_same_desktop "$out/before.png" "$out/after.png" "$label"
exec 7>&-
finish
