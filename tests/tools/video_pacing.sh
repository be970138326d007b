#!/usr/bin/env bash
# tools/video.sh keeps each frame's own time: frames drawn at uneven clock
# times (skavo-render --at), of a timeline and of a live recording, become a
# WebM and an MP4 whose frames, as
# ffprobe reads them back, are exactly those frames at exactly those times
# from the first, the video ending just after the last. A video made at a
# fixed rate, or with every frame given the same duration, fails here.
#   video_pacing.sh SKAVO_RENDER DATA_DIR
set -euo pipefail

render=$1
data=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Each case: a timeline or recording, and the frame times to draw from it.
#  - frames of a timeline (every 40 ms from 1000) at uneven gaps;
#  - frames of a live recording, 14 to 142 ms apart, one of them drawn
#    twice at 2648 while the clock stood (time away): one picture there.
cases=(
    "tests/render/golden/turn.timeline 1000,1040,1160,1200,1480,2000"
    "tests/tools/recordings/flight.rec 2484,2506,2648,2668,2682,2696"
)
for case in "${cases[@]}"; do
  read -r file at <<<"$case"
  IFS=, read -r -a times <<<"$at"
  expected_pts=$(for t in "${times[@]}"; do awk -v d=$((t - times[0])) 'BEGIN { printf "%.3f\n", d / 1000 }'; done)
  last=$(awk -v d=$((times[${#times[@]} - 1] - times[0])) 'BEGIN { printf "%.3f", d / 1000 }')
  for kind in webm mp4; do
    out=$work/flight.$kind
    SKAVO_RENDER=$render SKAVO_DATA=$data bash "$root/tools/video.sh" --at "$at" "$root/$file" "$out" \
      >"$work/video.log" 2>&1 || fail "$file: tools/video.sh made no $kind: $(cat "$work/video.log")"
    # Decoded frames with their presentation times, in order (a frame may
    # bring a line of side data with it, which has no time).
    pts=$(ffprobe -v error -select_streams v:0 -show_entries frame=pts_time -of csv=p=0 "$out" |
            awk -F, '$1 != "" { printf "%.3f\n", $1 }')
    [ "$pts" = "$expected_pts" ] ||
      fail "$file, $kind: frames at $(echo $pts | cut -c1-200) s, expected at $(echo $expected_pts) s"
    length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$out" | awk '{ printf "%.3f", $1 }')
    awk -v l="$length" -v t="$last" 'BEGIN { exit !(l > t && l <= t + 0.1) }' ||
      fail "$file, $kind: lasts $length s; its last frame is at $last s"
    size=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 "$out")
    [ "$size" = "800,600" ] || fail "$file, $kind: $size pixels, expected 800,600"
    echo "$file, $kind: ${#times[@]} frames at $(echo $pts) s, $length s long"
  done
done

# A name the script cannot encode to is refused before anything is drawn.
if SKAVO_RENDER=$render SKAVO_DATA=$data bash "$root/tools/video.sh" "$root/tests/render/golden/turn.timeline" "$work/flight.avi" \
     >"$work/refused.log" 2>&1; then
  fail "an .avi was accepted"
fi
grep -q "must end in .webm or .mp4" "$work/refused.log" || fail "no reason given: $(cat "$work/refused.log")"
[ ! -e "$work/flight.avi" ] || fail "an .avi was written"
