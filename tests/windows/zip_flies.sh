#!/bin/bash
# The zip as a player gets it, under Wine on an 800x600x24 Xvfb: unpacked,
# and skavo.exe started in its own folder, as a double-click starts it.
#  - skavo.exe is a GUI program (no console window opens) and every DLL it
#    loads is beside it or one of Windows' own;
#  - the start view is skavo-render's frame of the start at rest;
#  - a mouse move of 100,40 pixels turns the view as on Linux (skavo-render's
#    view of that move, 0.18 degrees a pixel, better than any other length);
#  - Up and Left held fly: the scene changes;
#  - Escape ends the program with exit code 0.
set -u
source "$(dirname "$0")/windows_support.bash" "$@"

start_wine 800x600x24
unpack_zip
subsystem=$(pe_subsystem "$folder/skavo.exe")
echo "skavo.exe: subsystem $subsystem"
[ "$subsystem" = 2 ] || problem "skavo.exe's subsystem is $subsystem, not 2 (GUI): a console window would open"
missing=$(missing_dlls "$folder/skavo.exe")
[ -z "$missing" ] || problem "DLLs skavo.exe needs are not beside it: $missing"

render_references
start_windows_program "$folder" skavo.exe
wait_for_window
# No window manager: the keyboard follows the pointer.
xdotool mousemove 400 300
wait_for_drawn_frame "$out/start.png"
box=800x600+0+0
check_start_view "$out/start.png" "zip"

for _ in $(seq "$look_steps"); do
    xdotool mousemove_relative -- $((look_dx / look_steps)) $((look_dy / look_steps))
    sleep 0.25
done
sleep 0.5
shoot look
check_look "$out/look.png" "zip"

xdotool keydown Up keydown Left
sleep 1.5
xdotool keyup Up keyup Left
sleep 0.5
shoot flown
flown=$(difference "$out/look.png" "$out/flown.png" "$scene")
echo "difference after flying (above the HUD line): $flown"
atLeast "$flown" 0.02 || problem "holding Up and Left did not change the picture ($flown)"

xdotool key Escape
wait_for_exit 10
echo "exit code $status after Escape, in $elapsed_ms ms"
[ "$status" -eq 0 ] || problem "exit code $status after Escape"
check_gl_errors
finish
