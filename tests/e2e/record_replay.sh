#!/bin/bash
# A flight flown live and recorded by skavo-record replays exactly: on a
# 16-bit Xvfb the program is flown from outside (keys held and released,
# mouse look, both buttons, V, C, S, time away with the focus on another
# window, Alt+Enter out of full screen and back), stopped with SIGSTOP to
# photograph its last picture and ended with SIGTERM. The recording must be
# complete; skavo-flightlog must find the state equal at every frame, and
# skavo-render's last frame of it must be the picture the screen showed.
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"
source "$(dirname "$0")/rendered_views.bash"

other=""
trap 'exited=$?; [ -n "$other" ] && kill "$other" 2>/dev/null; (exit $exited); cleanup' EXIT

recording="$work/flight.rec"
start_server 800x600x16
start_program "$build/data" "$build/tools/record/skavo-record" "$recording"
wait_for_window
wait_for_first_frame

hold() {  # hold KEY FRAMES
    xdotool keydown "$1"
    wait_frames "$2"
    xdotool keyup "$1"
    wait_frames 2
}
hold Up 30
hold Left 15
hold space 20
look 25 -10 3
xdotool mousedown 1; wait_frames 10; xdotool mouseup 1; wait_frames 2
xdotool mousedown 3; wait_frames 30; xdotool mouseup 3; wait_frames 2
for key in v c v s; do xdotool key "$key"; wait_frames 4; done

# Time away: another window takes the focus for 2 s, then gives it back.
xmessage -geometry 100x40+600+500 away >/dev/null 2>&1 &
other=$!
for _ in $(seq 100); do
    other_window=$(xdotool search --onlyvisible --class Xmessage 2>/dev/null | head -n1)
    [ -n "$other_window" ] && break
    sleep 0.05
done
[ -n "$other_window" ] || fail "the other window did not appear"
xdotool windowfocus "$other_window"
sleep 2
kill "$other"; other=""
xdotool windowfocus "$window"
wait_frames 5

# Out of full screen and back.
xdotool key alt+Return; wait_frames 10
xdotool key alt+Return; wait_frames 10

# The last picture: the program stopped, the screen photographed, then the
# termination it ends with.
kill -STOP "$program"
sleep 0.3
import -window root "$out/live_last.png" || fail "no screenshot"
kill -TERM "$program"
kill -CONT "$program"
wait_for_exit 10
[ "$status" -eq 0 ] || fail "skavo-record ended with exit code $status"
cp "$recording" "$out/flight.rec"
# The file is a gzip stream of the recording's text.
text="$work/flight.txt"
gzip -dc "$recording" >"$text" || fail "the recording is not a whole gzip stream"

# What the recording must hold for the run to have been driven at all.
for what in "msg 0x100 38 " "msg 0x101 38 " "msg 0x100 86 " "msg 0x100 67 " "msg 0x100 83 " "msg 0x201 " \
            "msg 0x202 " "msg 0x204 " "msg 0x205 " "m=425:290"; do
    grep -q -- "$what" "$text" || fail "the recording has no '$what': the input did not reach the program"
done
tail -n 1 "$text" | grep -q '^complete ' || fail "the recording does not end in its closing line"

"$build/tools/flightlog/skavo-flightlog" "$recording" >"$work/flight.csv" 2>"$work/replay.log" ||
    fail "skavo-flightlog: $(cat "$work/replay.log")"
frames=$(grep -c ' paint ' "$text")
grep -q "matches the live run at all $frames frames" "$work/replay.log" ||
    fail "the replay did not match at every frame: $(cat "$work/replay.log")"
echo "replayed: $(cat "$work/replay.log")"

# The last frame and the six before it: the live picture must be the last.
mapfile -t recent < <(grep ' paint ' "$text" | tail -n 7 | cut -d' ' -f1)
last=${recent[6]}
"$build/tools/render/skavo-render" --bpp 16 --at "$(IFS=,; echo "${recent[*]}")" --data "$build/data" "$recording" \
    "$work/render" >"$work/render.log" 2>&1 || fail "skavo-render: $(cat "$work/render.log")"
rendered="$work/render/frame-$(printf %06d "$last").png"
cp "$rendered" "$out/rendered_last.png"
likeness=$(view_likeness "$out/live_last.png" 800x600+0+0 "$rendered")
rmse=$(difference "$out/live_last.png" "$rendered" "$scene")
echo "the last live picture against skavo-render's frame at $last ms: likeness $likeness, difference $rmse"
# The frame the live picture is likest: woken to take its SIGTERM, the
# program may paint once or twice more before it ends, so the photographed
# frame is the last or one of the two before it. Measured: 0.0016 from the
# frame two before the last, 0.0021 from the last, then 0.0024, 0.0029,
# 0.0032 and 0.011 further back; a replay a few frames out of step, or a
# view turned or moved by input lost in the replay, is likest an older one
# or none.
best="" bestDifference=1
for i in "${!recent[@]}"; do
    d=$(difference "$out/live_last.png" "$work/render/frame-$(printf %06d "${recent[$i]}").png" "$scene")
    echo "  against the frame at ${recent[$i]} ms: $d"
    if ! atLeast "$d" "$bestDifference"; then best=$i bestDifference=$d; fi
done
atLeast "$likeness" 0.995 || fail "the last live picture is not skavo-render's last frame (likeness $likeness)"
[ "$best" -ge 4 ] || fail "the last live picture is likest the frame at ${recent[$best]} ms, $((6 - best)) before the last"
atLeast 0.004 "$bestDifference" || fail "the last live picture differs from every one of the last frames by more than 0.004"
check_gl_errors
echo "all checks passed"
