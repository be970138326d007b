#!/bin/bash
# SKAVO in a sway session on a headless 1920x1080 output, as a player there
# runs it: through Xwayland (xwayland), or with SDL's Wayland driver in a
# session that has no X at all (native). The mouse is the compositor's
# virtual pointer, Escape comes from its virtual keyboard (wtype), and grim
# photographs the output. The checks are those of compositor_support.bash.
#
#   tests/wayland/sway.sh BUILD_DIR OUT_DIR xwayland|native
set -u

build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for the screenshots}
kind=${3:?xwayland or native}
case "$kind" in xwayland | native) ;; *) echo "no such session: $kind" >&2; exit 2 ;; esac
mkdir -p "$out"
out=$(cd "$out" && pwd)
source "$(dirname "$0")/compositor_support.bash"

make_session_user
copy_program
cp "$build/tests/wayland/skavo-wlpointer" "$work/program/" || fail "no skavo-wlpointer in the build"
render_references

user_folder compositor-runtime
runtime=$folder
xwayland=disable
[ "$kind" = xwayland ] && xwayland=enable
# A coloured background, so that a window left behind shows.
cat >"$work/sway.config" <<CONFIG
xwayland $xwayland
output HEADLESS-1 mode 1920x1080 bg #305080 solid_color
CONFIG
chmod 644 "$work/sway.config"

as_user "$runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
session_pids+=($!)

# The compositor's sockets: Wayland for clients, IPC for swaymsg.
socket=""
ipc=""
for _ in $(seq 200); do
    socket=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' | head -n1)
    ipc=$(find "$runtime" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n1)
    [ -n "$socket" ] && [ -n "$ipc" ] && break
    kill -0 "${session_pids[0]}" 2>/dev/null || fail "sway ended at start-up: $(tail -n 5 "$work/sway.log")"
    sleep 0.05
done
[ -n "$socket" ] && [ -n "$ipc" ] || fail "sway did not start within 10 s: $(tail -n 5 "$work/sway.log")"

in_session() { as_user "$runtime" WAYLAND_DISPLAY="$socket" SWAYSOCK="$ipc" "$@"; }

# output_mode: the output's mode as WIDTHxHEIGHT.
output_mode() {
    in_session swaymsg -t get_outputs -r |
        /usr/bin/python3 -c 'import json, sys; m = json.load(sys.stdin)[0]["current_mode"]; print("%dx%d" % (m["width"], m["height"]))'
}

# shoot NAME: the output as $out/NAME.png.
shoot() {
    in_session grim "$home/$1.png" && cp "$home/$1.png" "$out/$1.png" || fail "grim could not photograph the output"
}

mode=$(output_mode)
[ "$mode" = 1920x1080 ] || fail "the output is $mode, not 1920x1080"
# The background is drawn by swaybg, a client that sway starts: until it
# has drawn, the output shows sway's own grey.
for _ in $(seq $((200 * slowdown))); do
    ps -u "$session_user" -o comm= | grep -qx swaybg && break
    sleep 0.05
done
ps -u "$session_user" -o comm= | grep -qx swaybg || fail "sway started no swaybg within $((10 * slowdown)) s"
shoot_settled before

session=(WAYLAND_DISPLAY="$socket")
if [ "$kind" = xwayland ]; then
    # Xwayland's display is the one sway hands to what it starts.
    rm -f "$home/display"
    in_session swaymsg exec "'echo \$DISPLAY >$home/display'" >/dev/null
    for _ in $(seq 100); do [ -s "$home/display" ] && break; sleep 0.05; done
    [ -s "$home/display" ] || fail "sway named no Xwayland display"
    session+=(DISPLAY="$(cat "$home/display")")
fi
start_session_program "${session[@]}"

# wait_for_session_window: until sway shows a window titled SKAVO.
wait_for_session_window() {
    for _ in $(seq $((300 * slowdown))); do
        in_session swaymsg -t get_tree | grep -q '"name": "SKAVO"' && return
        program_alive
        sleep 0.1
    done
    fail "no window titled SKAVO within $((30 * slowdown)) s"
}

# The window, then a drawn frame; a second later the frame is no longer the
# first one, whose start-up light colours are brighter.
wait_for_session_window
for _ in $(seq $((300 * slowdown))); do
    shoot start
    [ "$(colours "$out/start.png")" -ge 64 ] && break
    program_alive
    sleep 0.2
done
[ "$(colours "$out/start.png")" -ge 64 ] || fail "no frame was drawn within $((60 * slowdown)) s"
sleep 1
shoot start

label="sway ($kind)"
check_picture_box "$out/start.png" "$label"
check_start_view "$out/start.png" "$label"

# A headless sway has a keyboard only while a virtual one is connected, and
# only then gives a window the focus, and with it the pointer: a keyboard
# stays connected while the mouse moves, as a player's does.
in_session wtype -s $((4000 * slowdown)) -M shift -m shift &
keyboard=$!
sleep 1
# The first motion of the session's new pointer reaches the program as no
# motion: a motion of nothing goes first.
moves=(0,0)
for _ in $(seq "$look_steps"); do moves+=("$((look_dx / look_steps)),$((look_dy / look_steps))"); done
in_session "$work/program/skavo-wlpointer" 300 "${moves[@]}" || fail "no mouse move through the virtual pointer"
sleep 0.5
shoot look
wait "$keyboard" || fail "wtype could not hold a keyboard"
check_look "$out/look.png" "$label"

# The virtual keyboard's key map reaches Xwayland a moment after it connects.
in_session wtype -s 300 -P Escape -s 100 -p Escape || fail "wtype could not press Escape"
check_escape_exit "$label"
check_gl_errors

mode=$(output_mode)
[ "$mode" = 1920x1080 ] || problem "$label: the output is $mode after the program, not 1920x1080"
! in_session swaymsg -t get_tree | grep -q '"name": "SKAVO"' || problem "$label: the SKAVO window is still there"
shoot_settled after
check_same_desktop "$out/before.png" "$out/after.png" "$label"

# The compositor killed under SKAVO, as when it crashes (Xwayland goes with
# it): SKAVO ends within a moment with exit code 0, printing nothing.
start_session_program "${session[@]}"
wait_for_session_window
sleep 1
compositor=$(ps -u "$session_user" -o pid=,comm= | awk '$2 == "sway" { print $1 }')
[ -n "$compositor" ] || fail "no sway process to kill"
kill -KILL $compositor
for _ in $(seq $((100 * slowdown))); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.05
done
if kill -0 "$program" 2>/dev/null; then
    problem "$label: the program was still running 5 s after the compositor was killed"
else
    wait "$program"
    status=$?
    program=""
    echo "$label: the compositor killed: exit code $status"
    [ "$status" -eq 0 ] || problem "$label: exit code $status after the compositor was killed; it printed: $(tail -n 20 "$work/stderr")"
    [ ! -s "$work/stderr" ] || problem "$label: the program printed after the compositor was killed: $(head -n 5 "$work/stderr")"
fi
finish
