#!/bin/bash
# The program always ends, with exit code 0 and nothing printed, when it is
# ended from outside while it draws: its window destroyed by another client
# (xdotool windowclose), SIGTERM, SIGINT, and its X server killed under it.
# It takes a few hundred milliseconds; the limit of five seconds leaves room
# for the sanitized build, whose leak check at exit takes about three. With
# the server gone the program must end within two seconds all the same: it
# has nothing left to wait for.
set -u
# Job control: a background job of a script that has it off starts with
# SIGINT ignored, and the program would never see the SIGINT sent below.
set -m
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"

start_server 800x600x16

# The server's end comes last: it leaves no display for another round.
for way in windowclose SIGTERM SIGINT server; do
    start_program
    wait_for_window
    wait_for_first_frame
    limit=5
    case $way in
    windowclose) xdotool windowclose "$window" || fail "xdotool cannot destroy the window" ;;
    server) kill "$server" && server="" && limit=2 ;;
    *) kill -s "${way#SIG}" "$program" ;;
    esac
    wait_for_exit "$limit"
    echo "$way: exit code $status after $elapsed_ms ms"
    [ "$status" -eq 0 ] || fail "exit code $status after $way"
    [ ! -s "$work/stderr" ] || fail "after $way the program printed: $(cat "$work/stderr")"
done
