#!/bin/bash
# The real program on an 800x600x16 Xvfb: one window titled SKAVO covers the
# screen, frames are presented one after another, the cursor is hidden, and
# Escape ends the process with exit code 0 within two seconds.
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"

start_server 800x600x16
start_program
wait_for_window

info=$(xwininfo -id "$window")
geometry=$(awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}' <<<"$info")
[ "$geometry" = "0 0 800 600" ] || fail "the window is at x y w h = $geometry, not covering the 800x600 screen"
grep -q "Map State: IsViewable" <<<"$info" || fail "the window is not shown"
# The 16-bit colour request carries no destination alpha: a window of depth
# 32 is an ARGB visual, whose alpha would darken the additive particles.
depth=$(awk '/Depth:/ {print $NF}' <<<"$info")
echo "window depth: $depth"
[ "$depth" != 32 ] || fail "the window has a visual with destination alpha (depth 32)"

# Frames come back to back: the window's contents are replaced again and
# again. Even a slow software renderer manages a few per second.
wait_for_first_frame
presents=$("$probe" presents "$window" 2000) || fail "cannot count presented frames"
echo "frames presented in 2 s: $presents"
[ "$presents" -ge 6 ] || fail "only $presents frames presented in 2 s"

# With the pointer over the window, no cursor is drawn.
xdotool mousemove 400 300
wait_frames 2
cursor=$("$probe" cursor) || fail "cannot read the cursor"
[ "$cursor" = "hidden" ] || fail "the cursor is $cursor"

import -window root "$out/running.png" || fail "no screenshot"

xdotool key Escape
wait_for_exit 2
echo "exit code $status after Escape, in $elapsed_ms ms"
[ "$status" -eq 0 ] || fail "exit code $status after Escape"
[ ! -s "$work/stderr" ] || fail "the program printed: $(cat "$work/stderr")"
[ ! -s "$work/stdout" ] || fail "the program printed: $(cat "$work/stdout")"
