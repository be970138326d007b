#!/bin/bash
# Alt+Enter under Wine in a 1024x768 desktop of Wine's own, where display
# modes really change (Xvfb has only one): at start the desktop switches to
# 800x600; Alt+Enter gives it its 1024x768 back with SKAVO in an 800x600
# window; Alt+Enter again switches to 800x600 full screen; Escape ends the
# program with exit code 0.
set -u
source "$(dirname "$0")/windows_support.bash" "$@"

start_wine 1024x768x24
unpack_zip
wine_own_desktop skavo.exe skavo 1024x768 || fail "cannot give skavo.exe a desktop of its own"
trap 'exited=$?; wine_shared_desktop skavo.exe; wine_stop_server; (exit $exited); cleanup' EXIT

# The size of Wine's desktop window, and of SKAVO's window in it, as WxH.
size_of() { xwininfo -id "$1" | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h}'; }
desktop_size() { size_of "$desktop"; }

# wait_for_desktop SIZE LABEL: until the desktop has SIZE, 10 s at most.
wait_for_desktop() {
    for _ in $(seq 100); do
        [ "$(desktop_size)" = "$1" ] && break
        kill -0 "$program" 2>/dev/null || fail "the program ended: $(tail -n 5 "$work/stderr")"
        sleep 0.1
    done
    echo "$2: the desktop is $(desktop_size)"
    [ "$(desktop_size)" = "$1" ] || problem "$2: the desktop is $(desktop_size), not $1"
}

start_windows_program "$folder" skavo.exe
for _ in $(seq 300); do
    desktop=$(xdotool search --name '^skavo - Wine desktop$' 2>/dev/null | head -n1)
    [ -n "$desktop" ] && break
    sleep 0.1
done
[ -n "$desktop" ] || fail "no Wine desktop window"
wait_for_window
xdotool mousemove 300 300
wait_for_desktop 800x600 "at start"
wait_for_first_frame
shoot fullscreen

xdotool key alt+Return
wait_for_desktop 1024x768 "after Alt+Enter"
sleep 1
# Wine draws the frame itself in its desktop: 3 pixels a side and the
# caption, 806x625 for an 800x600 picture.
windowed=$(size_of "$window")
echo "SKAVO's window, frame included: $windowed"
read -r w h <<<"${windowed/x/ }"
[ $((w - 800)) -ge 0 ] && [ $((w - 800)) -le 16 ] && [ $((h - 600)) -ge 0 ] && [ $((h - 600)) -le 40 ] ||
    problem "after Alt+Enter SKAVO's window is $windowed, not 800x600 inside a frame"
shoot windowed

# The pointer over SKAVO's window, wherever the desktop placed it.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 400)) $((Y + 300))
xdotool key alt+Return
wait_for_desktop 800x600 "after Alt+Enter again"
sleep 1
shoot fullscreen-again

xdotool mousemove 300 300
xdotool key Escape
wait_for_exit 10
echo "exit code $status after Escape"
[ "$status" -eq 0 ] || problem "exit code $status after Escape"
check_gl_errors
finish
