#!/bin/bash
# A player's desktop with no 800x600 mode (a real X server at 24 bits whose
# only mode is 1024x768): the three start-up message boxes appear in order
# and in their words, each dismissed with a click on its OK button; the
# process ends with exit code 0, and the desktop's mode is never touched.
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"
source "$(dirname "$0")/desktop_support.bash"

start_desktop without
modes=$(xrandr --current | grep -cE '^ +[0-9]+x[0-9]+ ')
[ "$modes" -eq 1 ] && [ "$(current_mode)" = 1024x768 ] ||
    fail "the desktop should offer 1024x768 alone: $(xrandr --current)"
xrandr --current | grep -E '^Screen' >"$work/screen.before"

record_texts
start_player_program

for index in 0 1 2; do
    wait_for_box "$index"
    mode=$(current_mode)
    echo "box $((index + 1)): ${expected_boxes[$index]} (screen in $mode)"
    [ "$mode" = 1024x768 ] || fail "the screen is in $mode while box $((index + 1)) is shown"
    click_box "$index"
done

wait_for_exit 10
kill "$recorder" 2>/dev/null
wait "$recorder" 2>/dev/null
echo "exit code $status; screen after: $(xrandr --current | grep -E '^Screen')"
[ "$status" -eq 0 ] || fail "exit code $status"
extra=$(shown_messages | sed -n '4,$p')
[ -z "$extra" ] || fail "more was drawn after the third box: $extra"
xrandr --current | grep -E '^Screen' | cmp -s - "$work/screen.before" ||
    fail "the screen changed: $(xrandr --current | grep -E '^Screen'), was $(cat "$work/screen.before")"
[ ! -s "$work/stderr" ] || fail "the program printed: $(cat "$work/stderr")"
