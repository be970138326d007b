#!/bin/bash
# A recording that cannot be written does not stop the flight: given a path
# in a folder that does not exist, or a full disk (/dev/full, where every
# write fails with ENOSPC), skavo-record says so in one line on standard
# error and flies on as the program does, drawing frames and taking keys,
# until Escape ends it with exit code 0.
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"

start_server 800x600x16

# case: the path given, and the line standard error must hold.
declare -A said=(
    [missing_folder]="skavo-record: cannot create $work/none/flight.rec: No such file or directory; the flight goes on unrecorded"
    [disk_full]="skavo-record: /dev/full: No space left on device; recording stops, the flight goes on"
)
declare -A path=([missing_folder]="$work/none/flight.rec" [disk_full]=/dev/full)

for case in missing_folder disk_full; do
    start_program "$build/data" "$build/tools/record/skavo-record" "${path[$case]}"
    wait_for_window
    wait_for_first_frame
    # Flying on: the frames go on and the keys still reach the program.
    shoot "$case-before"
    xdotool keydown Up; wait_frames 20; xdotool keyup Up; wait_frames 2
    shoot "$case-after"
    moved=$(difference "$out/$case-before.png" "$out/$case-after.png" "$scene")
    atLeast "$moved" 0.01 || fail "$case: Up held for 20 frames changed the view by only $moved"
    xdotool key Escape
    wait_for_exit 5
    echo "$case: exit code $status; said: $(cat "$work/stderr")"
    [ "$status" -eq 0 ] || fail "$case: exit code $status"
    [ "$(cat "$work/stderr")" = "${said[$case]}" ] ||
        fail "$case: standard error holds '$(cat "$work/stderr")', not '${said[$case]}'"
done
[ ! -e "$work/none" ] || fail "the missing folder was made"
echo "all checks passed"
