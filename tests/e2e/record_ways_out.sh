#!/bin/bash
# However a recorded flight ends, its recording replays: after Escape, its
# window destroyed by another client, SIGTERM, SIGINT and its X server
# killed under it, skavo-record ends with exit code 0 and the file is whole
# (it ends in its closing line); after SIGKILL it has no closing line, but
# every frame written before the kill replays. In each case skavo-flightlog
# must find the state equal at every frame it replays.
#
# The server's death is also landed inside a frame's GL calls, where the
# program first finds the connection broken while Mesa asks the window's
# size: with skavo-slow-geometry preloaded, each such query waits 30 ms
# before it goes to the server, so the server (ended with SIGTERM and with
# SIGKILL in turn) mostly dies during one. skavo and skavo-record must then
# end within 5 s with the lost display's exit code, 0: no crash (139), no
# death by SIGPIPE (141), no hang; skavo-record's file is whole. Each of
# the two programs is run BREAK_RUNS times (default 2) for each way of
# ending the server.
set -u
# Job control: a background job of a script that has it off starts with
# SIGINT ignored, and the program would never see the SIGINT sent below.
set -m
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
runs=${BREAK_RUNS:-2}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"

slow_geometry="$build/tests/e2e/skavo-slow-geometry.so"
[ -f "$slow_geometry" ] || fail "no $slow_geometry (build the skavo-slow-geometry target)"

# check_recording NAME FILE: the recording is whole (or, for SIGKILL, cut
# after its last whole frame) and replays equal at every frame.
check_recording() {
    local name=$1 recording=$2 last frames
    cp "$recording" "$out/"
    # A stream cut short by the kill decompresses up to where it was cut:
    # gzip complains about the missing end, and the text is what counts.
    gzip -dc "$recording" >"$work/$name.txt" 2>/dev/null
    last=$(tail -n 1 "$work/$name.txt")
    frames=$(grep -c ' paint ' "$work/$name.txt")
    [ "$frames" -ge 8 ] || fail "$name: the recording holds $frames frames, not the 8 or more flown"
    if [ "$name" = SIGKILL ]; then
        [[ "$last" != complete* ]] || fail "SIGKILL: the recording has a closing line, which nothing could write"
    else
        [[ "$last" == complete* ]] || fail "$name: the recording does not end in its closing line but in '$last'"
        gzip -t "$recording" 2>/dev/null || fail "$name: the gzip stream is not whole"
    fi
    # A recording cut short replays with a status of its own, 4.
    local replayed
    "$build/tools/flightlog/skavo-flightlog" "$recording" >"$work/$name.csv" 2>"$work/$name.log"
    replayed=$?
    [ "$replayed" -eq "$([ "$name" = SIGKILL ] && echo 4 || echo 0)" ] ||
        fail "$name: skavo-flightlog, exit code $replayed: $(cat "$work/$name.log")"
    grep -q "matches the live run at all $frames frames" "$work/$name.log" ||
        fail "$name: the replay did not match at all $frames frames: $(cat "$work/$name.log")"
}

# The server's end comes last: it leaves no display for another round.
for way in Escape windowclose SIGTERM SIGINT SIGKILL server; do
    [ -n "$server" ] || start_server 800x600x16
    recording="$work/$way.rec"
    start_program "$build/data" "$build/tools/record/skavo-record" "$recording"
    wait_for_window
    wait_for_first_frame
    xdotool keydown Up; wait_frames 6; xdotool keyup Up; wait_frames 2
    case $way in
    Escape) xdotool key Escape ;;
    windowclose) xdotool windowclose "$window" || fail "xdotool cannot destroy the window" ;;
    server) kill "$server" && server="" ;;
    *) kill -s "${way#SIG}" "$program" ;;
    esac
    wait_for_exit 5
    echo "$way: exit code $status after $elapsed_ms ms"
    if [ "$way" = SIGKILL ]; then
        [ "$status" -eq 137 ] || fail "SIGKILL: exit code $status"
    else
        [ "$status" -eq 0 ] || fail "$way: exit code $status"
    fi
    check_recording "$way" "$recording"
    echo "$way: $(cat "$work/$way.log")"
done

# The server's death inside a frame. Every run is counted, and the script
# fails at the end when any went wrong.
failed_runs=0
for name in skavo-record skavo; do
    for ending in TERM KILL; do
        for ((run = 1; run <= runs; ++run)); do
            row="$name, server ended by SIG$ending inside a frame, run $run"
            start_server 800x600x16
            recording="$work/break.rec"
            rm -f "$recording"
            run_under=(env LD_PRELOAD="${LD_PRELOAD:+$LD_PRELOAD:}$slow_geometry")
            if [ "$name" = skavo ]; then
                start_program "$build/data" "$build/skavo"
            else
                start_program "$build/data" "$build/tools/record/skavo-record" "$recording"
            fi
            run_under=()
            wait_for_window
            wait_for_first_frame
            xdotool keydown Up; wait_frames 6; xdotool keyup Up; wait_frames 2
            kill -"$ending" "$server"
            wait "$server" 2>/dev/null
            server=""
            # A program still running 5 s after its server died hangs.
            for _ in $(seq $((100 * slowdown))); do
                kill -0 "$program" 2>/dev/null || break
                sleep 0.05
            done
            if kill -0 "$program" 2>/dev/null; then
                problem "$row: still running $((5 * slowdown)) s after the server died"
                kill -KILL "$program"
                wait "$program" 2>/dev/null
                program=""
                failed_runs=$((failed_runs + 1))
                continue
            fi
            wait_for_exit 1
            echo "$row: exit code $status"
            errors=$(gl_errors | head -n 3)
            if [ "$status" -ne 0 ] || [ -n "$errors" ]; then
                problem "$row: exit code $status; standard error ends: $(tail -n 3 "$work/stderr")"
                failed_runs=$((failed_runs + 1))
                # Said; the next run's start must not fail for it.
                : >"$work/stderr"
                continue
            fi
            if [ "$name" = skavo-record ]; then
                ( check_recording "break" "$recording" ) || { problem "$row: the recording is not whole"; failed_runs=$((failed_runs + 1)); }
            fi
        done
    done
done
echo "server ended inside a frame: $failed_runs of $((2 * 2 * runs)) runs went wrong"
finish
