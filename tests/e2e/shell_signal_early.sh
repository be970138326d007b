#!/bin/bash
# SIGTERM or SIGINT at any moment of start-up on a display without the
# 800x600 mode, whose first error box comes a moment after the start: for
# each signal and each delay (0 to 100 ms) counted from the moment the
# program catches the signal (its code runs from then on; before it, only
# the dynamic loader), the program ends within 2 s with exit code 0. No box
# is left on the screen, and standard error holds the words of every box
# that was not shown, in order: all three when the signal came before the
# first box, the last two when it ended the first.
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"

start_server 1024x768x24

# SIGINT as a terminal's Ctrl+C sends it, even where this script was started
# with SIGINT ignored (which a program inherits).
run_under=(env --default-signal=INT)

# caught PID BIT: the process catches the signal of that bit in its mask.
caught() {
    local key value
    while read -r key value; do
        [ "$key" = SigCgt: ] && (( 16#$value & $2 )) && return 0
    done <"/proc/$1/status" 2>/dev/null
    return 1
}

declare -A bits=([TERM]=$((1 << 14)) [INT]=$((1 << 1)))
for signal in TERM INT; do
for delay in 0 2 5 10 20 30 40 50 75 100; do
    row="SIG$signal ${delay} ms after the program takes it"
    start_program
    for _ in $(seq 20000); do
        caught "$program" "${bits[$signal]}" && break
        kill -0 "$program" 2>/dev/null || fail "$row: the program ended before it took the signal"
    done
    caught "$program" "${bits[$signal]}" || fail "$row: the program never caught SIG$signal"
    [ "$delay" -eq 0 ] || sleep "$(printf '0.%03d' "$delay")"
    kill -"$signal" "$program"
    wait_for_exit 2
    echo "$row: exit code $status after $elapsed_ms ms"
    [ "$status" -eq 0 ] || fail "$row: exit code $status"
    [ "$slowdown" -ne 1 ] || [ "$elapsed_ms" -le 2000 ] ||
        fail "$row: the program ended $elapsed_ms ms after the signal"
    [ -z "$(box_windows)" ] || fail "$row: a box stayed on the screen: $(box_windows)"
    all=""
    for box in "${expected_boxes[@]}"; do all+="SKAVO: $box"$'\n'; done
    all=${all%$'\n'}
    last_two=${all#*$'\n'}
    printed=$(cat "$work/stderr")
    [ "$printed" = "$all" ] || [ "$printed" = "$last_two" ] ||
        fail "$row: standard error says '$printed'"
    [ "$printed" = "$all" ] && echo "  before the first box" || echo "  while the first box was up"
done
done
echo "all checks passed"
