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

expected=(
    "Didn't find good fullscreen mode"
    "Failed to Create OpenGL Rendering Context."
    "Couldn't Create Window"
)

start_desktop without
modes=$(xrandr --current | grep -cE '^ +[0-9]+x[0-9]+ ')
[ "$modes" -eq 1 ] && [ "$(current_mode)" = 1024x768 ] ||
    fail "the desktop should offer 1024x768 alone: $(xrandr --current)"
xrandr --current | grep -E '^Screen' >"$work/screen.before"

"$probe" texts >"$work/texts" 2>"$work/probe.log" &
recorder=$!
for _ in $(seq 100); do grep -q '^recording$' "$work/texts" 2>/dev/null && break; sleep 0.05; done
grep -q '^recording$' "$work/texts" || fail "cannot record drawn text: $(cat "$work/probe.log")"

start_player_program

# Whole box texts only, in the order drawn (see shell_no_mode.sh).
printf '%s\n' "${expected[@]}" >"$work/expected"
shown_messages() { grep -v -x -e recording -e OK "$work/texts" | grep -x -F -f "$work/expected" | uniq; }

for index in 0 1 2; do
    message=${expected[$index]}
    for _ in $(seq 200); do
        [ "$(shown_messages | wc -l)" -gt "$index" ] && break
        kill -0 "$program" 2>/dev/null || fail "the program ended before box $((index + 1))"
        sleep 0.05
    done
    drawn=$(shown_messages | sed -n "$((index + 1))p")
    [ "$drawn" = "$message" ] || fail "box $((index + 1)) says '$drawn', not '$message'"
    mode=$(current_mode)
    echo "box $((index + 1)): $drawn (screen in $mode)"
    [ "$mode" = 1024x768 ] || fail "the screen is in $mode while box $((index + 1)) is shown"
    line=$(xwininfo -root -tree | grep -E '^ +0x[0-9a-f]+ "SKAVO"' | head -n1)
    [ -n "$line" ] || fail "no window for box $((index + 1))"
    read -r width height x y < <(sed -E 's/.* ([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+) .*/\1 \2 \3 \4/' <<<"$line")
    [ "$width" -lt 1024 ] || fail "box $((index + 1)) is a full-screen window: $line"
    [ "$index" -ne 0 ] || import -window root "$out/first-box.png"
    xdotool mousemove $((x + width / 2)) $((y + height - 28)) click 1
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
