#!/bin/bash
# A display that offers no 800x600 mode (a 1024x768x24 Xvfb lists only that
# size): the three start-up message boxes appear one after another, in
# order and in their words, each dismissed with a click on its OK button;
# then the process ends with exit code 0 and no window of its own ever shows.
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"

expected=(
    "Didn't find good fullscreen mode"
    "Failed to Create OpenGL Rendering Context."
    "Couldn't Create Window"
)

start_server 1024x768x24

# Every string any client draws, as the X server receives it.
"$probe" texts >"$work/texts" 2>"$work/probe.log" &
recorder=$!
for _ in $(seq 100); do grep -q '^recording$' "$work/texts" 2>/dev/null && break; sleep 0.05; done
grep -q '^recording$' "$work/texts" || fail "cannot record drawn text: $(cat "$work/probe.log")"

start_program

# The boxes are drawn in the order they are shown, text and OK button alike.
# Under load the recording sometimes holds the start of a box's text as a
# string of its own (a redraw cut short); only whole texts count as boxes,
# and anything that is neither a whole text nor the start of one fails.
printf '%s\n' "${expected[@]}" >"$work/expected"
drawn_texts() { grep -v -x -e recording -e OK "$work/texts"; }
shown_messages() { drawn_texts | grep -x -F -f "$work/expected" | uniq; }
stray_texts() {
    local text known
    while IFS= read -r text; do
        known=0
        for message in "${expected[@]}"; do
            [ "${message#"$text"}" != "$message" ] && known=1
        done
        [ "$known" -eq 1 ] || echo "$text"
    done < <(drawn_texts)
}

for index in 0 1 2; do
    message=${expected[$index]}
    for _ in $(seq $(( 200 * slowdown ))); do
        [ "$(shown_messages | wc -l)" -gt "$index" ] && break
        kill -0 "$program" 2>/dev/null || fail "the program ended before box $((index + 1))"
        sleep 0.05
    done
    drawn=$(shown_messages | sed -n "$((index + 1))p")
    [ "$drawn" = "$message" ] || fail "box $((index + 1)) says '$drawn', not '$message'"
    echo "box $((index + 1)): $drawn"

    # The box, centred on the screen and captioned SKAVO; OK sits at the
    # middle of its bottom edge.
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
echo "exit code $status"
[ "$status" -eq 0 ] || fail "exit code $status"
extra=$(shown_messages | sed -n '4,$p')
[ -z "$extra" ] || fail "more was drawn after the third box: $extra"
stray=$(stray_texts)
[ -z "$stray" ] || fail "text that belongs to no box was drawn: $stray"
[ ! -s "$work/stderr" ] || fail "the program printed: $(cat "$work/stderr")"
