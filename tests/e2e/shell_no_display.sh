#!/bin/bash
# With no display at all the window cannot be created, and no message box
# can be shown either: "Couldn't Create Window" goes to standard error, as
# the only output, and the exit code is 0. The machine has zenity, as every
# GNOME desktop does: SDL's message boxes try it, and a box tried without a
# display would print GTK's warning and lose the text.
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"

command -v zenity >/dev/null || fail "zenity is not installed (tools/setup.sh installs it)"
unset DISPLAY WAYLAND_DISPLAY
start_program
wait_for_exit 20
echo "exit code $status"
[ "$status" -eq 0 ] || fail "exit code $status"
[ "$(cat "$work/stderr")" = "SKAVO: Couldn't Create Window" ] ||
    fail "standard error says: $(cat "$work/stderr")"
[ ! -s "$work/stdout" ] || fail "standard output says: $(cat "$work/stdout")"
