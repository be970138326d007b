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

start_server 1024x768x24
record_texts
start_program

# Anything drawn that is neither a whole box text nor the start of one fails.
stray_texts() {
    local text known message
    while IFS= read -r text; do
        known=0
        for message in "${expected_boxes[@]}"; do
            [ "${message#"$text"}" != "$message" ] && known=1
        done
        [ "$known" -eq 1 ] || echo "$text"
    done < <(drawn_texts)
}

for index in 0 1 2; do
    wait_for_box "$index"
    echo "box $((index + 1)): ${expected_boxes[$index]}"
    click_box "$index"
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
