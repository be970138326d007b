#!/bin/bash
# However a recorded flight ends, its recording replays: after Escape, its
# window destroyed by another client, SIGTERM and SIGINT, skavo-record ends
# with exit code 0 and the file is whole
# (it ends in its closing line); after SIGKILL it has no closing line, but
# every frame written before the kill replays. In each case skavo-flightlog
# must find the state equal at every frame it replays.
set -u
# Job control: a background job of a script that has it off starts with
# SIGINT ignored, and the program would never see the SIGINT sent below.
set -m
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"

start_server 800x600x16

# The X server killed under it is left out: one run in eight of this, the
# program crashed inside the GL driver, which was still drawing a frame
# when the connection broke.
for way in Escape windowclose SIGTERM SIGINT SIGKILL; do
    recording="$work/$way.rec"
    start_program "$build/data" "$build/tools/record/skavo-record" "$recording"
    wait_for_window
    wait_for_first_frame
    xdotool keydown Up; wait_frames 6; xdotool keyup Up; wait_frames 2
    case $way in
    Escape) xdotool key Escape ;;
    windowclose) xdotool windowclose "$window" || fail "xdotool cannot destroy the window" ;;
    *) kill -s "${way#SIG}" "$program" ;;
    esac
    wait_for_exit 5
    echo "$way: exit code $status after $elapsed_ms ms"
    if [ "$way" = SIGKILL ]; then
        [ "$status" -eq 137 ] || fail "SIGKILL: exit code $status"
    else
        [ "$status" -eq 0 ] || fail "$way: exit code $status"
    fi
    cp "$recording" "$out/"
    # A stream cut short by the kill decompresses up to where it was cut:
    # gzip complains about the missing end, and the text is what counts.
    gzip -dc "$recording" >"$work/$way.txt" 2>/dev/null
    last=$(tail -n 1 "$work/$way.txt")
    frames=$(grep -c ' paint ' "$work/$way.txt")
    [ "$frames" -ge 8 ] || fail "$way: the recording holds $frames frames, not the 8 or more flown"
    if [ "$way" = SIGKILL ]; then
        [[ "$last" != complete* ]] || fail "SIGKILL: the recording has a closing line, which nothing could write"
    else
        [[ "$last" == complete* ]] || fail "$way: the recording does not end in its closing line but in '$last'"
    fi
    # A recording cut short replays with a status of its own, 4.
    "$build/tools/flightlog/skavo-flightlog" "$recording" >"$work/$way.csv" 2>"$work/$way.log"
    replayed=$?
    [ "$replayed" -eq "$([ "$way" = SIGKILL ] && echo 4 || echo 0)" ] ||
        fail "$way: skavo-flightlog, exit code $replayed: $(cat "$work/$way.log")"
    grep -q "matches the live run at all $frames frames" "$work/$way.log" ||
        fail "$way: the replay did not match at all $frames frames: $(cat "$work/$way.log")"
    echo "$way: $(cat "$work/$way.log")"
done
echo "all checks passed"
