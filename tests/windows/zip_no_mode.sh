#!/bin/bash
# Under Wine on a 1024x768x24 Xvfb, which offers no 800x600 mode: the three
# start-up message boxes appear one after another, in order and in their
# words, each dismissed with a click on its OK button (without a window
# manager a box takes nothing else); then the program ends with exit code 0.
# The boxes' words are read from Wine's trace of the texts it gives windows.
set -u
source "$(dirname "$0")/windows_support.bash" "$@"

start_wine 1024x768x24
unpack_zip
printf '%s\n' "${expected_boxes[@]}" >"$work/expected"
# The box texts among the windows' texts, each box once.
shown_boxes() { window_texts | grep -x -F -f "$work/expected" | uniq; }

WINEDEBUG=+win start_windows_program "$folder" skavo.exe

for index in 0 1 2; do
    for _ in $(seq 300); do
        [ "$(shown_boxes | wc -l)" -gt "$index" ] && break
        kill -0 "$program" 2>/dev/null || fail "the program ended before box $((index + 1))"
        sleep 0.1
    done
    shown=$(shown_boxes | sed -n "$((index + 1))p")
    [ "$shown" = "${expected_boxes[$index]}" ] || fail "box $((index + 1)) says '$shown', not '${expected_boxes[$index]}'"
    echo "box $((index + 1)): $shown"
    click_ok "$index"
done

wait_for_exit 10
echo "exit code $status"
[ "$status" -eq 0 ] || problem "exit code $status"
extra=$(shown_boxes | sed -n '4,$p')
[ -z "$extra" ] || problem "more boxes after the third: $extra"
finish
