#!/bin/bash
# A recording replays exactly on the other system:
#  - skavo-record.exe, beside skavo.exe in the unpacked zip, is flown from
#    outside under Wine (keys held and released, mouse look, both buttons,
#    V, C, S, a long turn firing) and ended with Escape; its recording is complete, and the
#    Linux skavo-flightlog finds the state equal at every frame;
#  - a flight recorded live by the Linux skavo-record (the fixture of the
#    recording tests) replays in skavo-flightlog.exe under Wine with the
#    state equal at every frame.
set -u
source "$(dirname "$0")/windows_support.bash" "$@"
root=$(cd "$here/../.." && pwd)

record_exe=$windows_build/skavo/tools/record/skavo-record.exe
flightlog_exe=$windows_build/skavo/tools/flightlog/skavo-flightlog.exe
flightlog=$build/tools/flightlog/skavo-flightlog
for tool in "$record_exe" "$flightlog_exe" "$flightlog"; do
    [ -f "$tool" ] || fail "no $tool"
done

# recording_text FILE: a recording as text (they are written compressed).
recording_text() {
    gzip -dcf "$1"
}

# replay_matches WHAT RECORDING COMMAND…: COMMAND's verdict (a replay of
# RECORDING) must be a match at every one of RECORDING's frames.
replay_matches() {
    local what=$1 recording=$2 frames verdict
    shift 2
    frames=$(recording_text "$recording" | grep -c '^[0-9]* paint')
    [ "$frames" -gt 0 ] || { problem "$what: $recording has no frames"; return; }
    "$@" >"$work/replay.csv" 2>"$work/replay.raw"
    verdict=$(tr -d '\r' <"$work/replay.raw")
    if grep -q "matches the live run at all $frames frames" <<<"$verdict"; then
        echo "$what: $verdict"
    else
        problem "$what: not a match at all $frames frames: $verdict"
    fi
}

start_wine 800x600x24
unpack_zip
# Beside skavo.exe, they find its DLLs and textures as it does.
cp "$record_exe" "$flightlog_exe" "$folder/"
start_windows_program "$folder" skavo-record.exe flight.rec
wait_for_window
# No window manager: the keyboard follows the pointer.
xdotool mousemove 400 300
wait_for_drawn_frame "$out/start.png"

hold() {  # hold KEY SECONDS
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
    sleep 0.3
}
hold Up 1.5
hold Left 0.8
hold space 0.8
for _ in 1 2 3; do
    xdotool mousemove_relative -- 25 -10
    sleep 0.25
done
xdotool mousedown 1; sleep 0.5; xdotool mouseup 1; sleep 0.3
xdotool mousedown 3; sleep 1; xdotool mouseup 3; sleep 0.3
hold Right 0.6
for key in v c v s; do xdotool key "$key"; sleep 0.3; done
# A long turn, firing: a new heading every frame and shots in every
# direction, so that a sine computed differently on the two systems shows.
xdotool keydown Up keydown Left keydown x
sleep 15
xdotool keyup x keyup Left keyup Up
sleep 0.3
xdotool key Escape
wait_for_exit 20
echo "skavo-record.exe: exit code $status after Escape"
[ "$status" -eq 0 ] || problem "skavo-record.exe ended with exit code $status"
recording=$folder/flight.rec
[ -f "$recording" ] || fail "skavo-record.exe wrote no recording: $(tr -d '\r' <"$work/stderr" | tail -n 5)"
cp "$recording" "$out/windows.rec"
# The input reached the program: Up, V, C, S down, both buttons, a look.
for what in "msg 0x100 38 " "msg 0x101 38 " "msg 0x100 86 " "msg 0x100 67 " "msg 0x100 83 " \
            "msg 0x201 " "msg 0x202 " "msg 0x204 " "msg 0x205 " "msg 0x200 "; do
    recording_text "$recording" | grep -q -- "$what" || problem "the Windows recording has no '$what': the input did not reach it"
done
recording_text "$recording" | tail -n 1 | grep -q '^complete ' || problem "the Windows recording does not end in its closing line"

replay_matches "recorded on Windows, replayed on Linux" "$out/windows.rec" "$flightlog" "$out/windows.rec"
fixture=$root/tests/tools/recordings/flight.rec
replay_matches "recorded on Linux, replayed on Windows" "$fixture" \
    env -C "$folder" timeout -k 5 120 wine skavo-flightlog.exe "$(winepath -w "$fixture" 2>/dev/null)"
finish
