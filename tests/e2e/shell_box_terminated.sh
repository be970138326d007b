#!/bin/bash
# SIGTERM while a start-up message box is up (a display without the 800x600
# mode shows three, one after another): for each box, the earlier ones are
# dismissed with a click, and the signal sent while that one is up ends the
# program within 2 s, with the exit code it has after its boxes (0). The
# box goes away with it, no later box is shown, and the later boxes' words
# go to standard error instead.
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"

start_server 1024x768x24

box_windows() { xwininfo -root -tree | grep -E '^ +0x[0-9a-f]+ "SKAVO"'; }

for index in 0 1 2; do
    echo "SIGTERM during box $((index + 1)): ${expected_boxes[$index]}"
    record_texts
    start_program
    for ((earlier = 0; earlier < index; ++earlier)); do
        wait_for_box "$earlier"
        click_box "$earlier"
    done
    wait_for_box "$index"
    [ -n "$(box_windows)" ] || fail "box $((index + 1)) has no window"
    kill -TERM "$program"
    wait_for_exit 10
    kill "$recorder" 2>/dev/null
    wait "$recorder" 2>/dev/null
    echo "  exit code $status after $elapsed_ms ms"
    [ "$status" -eq 0 ] || fail "box $((index + 1)): exit code $status"
    # Timings the program promises are judged on the plain build only.
    [ "$slowdown" -ne 1 ] || [ "$elapsed_ms" -le 2000 ] ||
        fail "box $((index + 1)): the program ended $elapsed_ms ms after SIGTERM"
    [ -z "$(box_windows)" ] || fail "box $((index + 1)) stayed on the screen: $(box_windows)"
    shown=$(shown_messages | wc -l)
    [ "$shown" -eq $((index + 1)) ] || fail "box $((index + 1)): $shown boxes were shown"
    expected_stderr=""
    for ((later = index + 1; later < 3; ++later)); do
        expected_stderr+="SKAVO: ${expected_boxes[$later]}"$'\n'
    done
    [ "$(cat "$work/stderr")" = "${expected_stderr%$'\n'}" ] ||
        fail "box $((index + 1)): standard error says '$(cat "$work/stderr")'"
done
