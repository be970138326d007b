#!/bin/bash
# SIGTERM or SIGINT (Ctrl+C) while a start-up message box is up (a display
# without the 800x600 mode shows three, one after another): for each signal
# and each box, the earlier boxes are dismissed with a click, and the signal
# sent while that one is up ends the program within 2 s, with the exit code
# it has after its boxes (0). The box goes away with it, no later box is
# shown, and the later boxes' words go to standard error instead. (That the
# signal reaches the program's own handler afterwards, and the races around
# the box's process, are tested in tests/platform/sdl_message_box_test.cpp.)
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"

start_server 1024x768x24

# SIGINT as a terminal's Ctrl+C sends it, even where this script was started
# with SIGINT ignored (which a program inherits).
run_under=(env --default-signal=INT)

for signal in TERM INT; do
for index in 0 1 2; do
    row="SIG$signal during box $((index + 1))"
    echo "$row: ${expected_boxes[$index]}"
    record_texts
    start_program
    up_to_box "$index"
    [ -n "$(box_windows)" ] || fail "box $((index + 1)) has no window"
    kill -"$signal" "$program"
    wait_for_exit 10
    kill "$recorder" 2>/dev/null
    wait "$recorder" 2>/dev/null
    echo "  exit code $status after $elapsed_ms ms"
    [ "$status" -eq 0 ] || fail "$row: exit code $status"
    # Timings the program promises are judged on the plain build only.
    [ "$slowdown" -ne 1 ] || [ "$elapsed_ms" -le 2000 ] ||
        fail "$row: the program ended $elapsed_ms ms after the signal"
    [ -z "$(box_windows)" ] || fail "$row: the box stayed on the screen: $(box_windows)"
    shown=$(shown_messages | wc -l)
    [ "$shown" -eq $((index + 1)) ] || fail "$row: $shown boxes were shown"
    expected_stderr=""
    for ((later = index + 1; later < 3; ++later)); do
        expected_stderr+="SKAVO: ${expected_boxes[$later]}"$'\n'
    done
    [ "$(cat "$work/stderr")" = "${expected_stderr%$'\n'}" ] ||
        fail "$row: standard error says '$(cat "$work/stderr")'"
done
done
