#!/bin/bash
# The window's close command (what a window manager's close button sends)
# ends the process with exit code 0 within two seconds.
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"

start_server 800x600x16
start_program
wait_for_window
wait_for_first_frame

"$probe" close "$window" || fail "cannot send the close command"
wait_for_exit 2
echo "exit code $status after the close command, in $elapsed_ms ms"
[ "$status" -eq 0 ] || fail "exit code $status after the close command"
[ ! -s "$work/stderr" ] || fail "the program printed: $(cat "$work/stderr")"
