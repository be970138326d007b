#!/bin/bash
# skavo-bench --scaled on a player's desktop that lists no 800x600 mode (a
# real X server whose only mode is 1024x768): it stands for a desktop that
# lists the mode but cannot switch to it, so here it says in one line what
# it needs and ends with exit status 1, at once, without a window or an
# error box, and the desktop's mode is never touched.
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"
source "$(dirname "$0")/desktop_support.bash"

start_desktop without
[ "$(current_mode)" = 1024x768 ] || fail "the desktop should show 1024x768: $(xrandr --current)"
record_texts
start_program "$build/data" "$build/tools/bench/skavo-bench" --scaled --frames 1 --warmup 1 --scene start
wait_for_exit 15
kill "$recorder" 2>/dev/null
wait "$recorder" 2>/dev/null
echo "exit status $status in $elapsed_ms ms: $(cat "$work/stderr")"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
expected="skavo-bench: --scaled needs a display that lists an 800x600 mode, as Xwayland's do: add one with xrandr --newmode and --addmode (tools/installed/bench/present_cost.sh shows how)"
[ "$(cat "$work/stderr")" = "$expected" ] || fail "standard error says: $(cat "$work/stderr")"
[ ! -s "$work/stdout" ] || fail "standard output says: $(cat "$work/stdout")"
shown=$(shown_messages)
[ -z "$shown" ] || fail "error boxes were shown: $shown"
[ "$(current_mode)" = 1024x768 ] || fail "the desktop is in $(current_mode) afterwards"
