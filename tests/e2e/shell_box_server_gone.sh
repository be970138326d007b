#!/bin/bash
# The X server going away while a start-up message box is up (a display
# without the 800x600 mode shows three, one after another), as docs/flying.md
# promises: for each box, the earlier ones are dismissed with a click, then
# the server ends (SIGTERM: it removes its socket) or crashes (SIGKILL: its
# socket file stays, and nobody answers on it). The program ends within 2 s
# with exit code 0, and standard error holds exactly the words of the box
# that was up (its box went with the server) and of those still to come, in
# order: no later box is tried on the dead display, and no helper program
# (zenity) says that it cannot open one. (Whether a server is taken for gone
# only where it is, is tested in tests/platform/sdl_message_box_test.cpp.)
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"

command -v zenity >/dev/null || fail "zenity is not installed (tools/setup.sh installs it)"

for ending in TERM KILL; do
for index in 0 1 2; do
    row="server ended with SIG$ending during box $((index + 1))"
    echo "$row: ${expected_boxes[$index]}"
    start_server 1024x768x24
    record_texts
    start_program
    up_to_box "$index"
    kill -"$ending" "$server"
    wait "$server" 2>/dev/null
    server=""
    wait_for_exit 10
    wait "$recorder" 2>/dev/null
    echo "  exit code $status after $elapsed_ms ms"
    [ "$status" -eq 0 ] || fail "$row: exit code $status"
    # Timings the program promises are judged on the plain build only.
    [ "$slowdown" -ne 1 ] || [ "$elapsed_ms" -le 2000 ] ||
        fail "$row: the program ended $elapsed_ms ms after the server"
    expected_stderr=""
    for ((later = index; later < 3; ++later)); do
        expected_stderr+="SKAVO: ${expected_boxes[$later]}"$'\n'
    done
    [ "$(cat "$work/stderr")" = "${expected_stderr%$'\n'}" ] ||
        fail "$row: standard error says '$(cat "$work/stderr")'"
    [ ! -s "$work/stdout" ] || fail "$row: standard output says '$(cat "$work/stdout")'"
done
done
