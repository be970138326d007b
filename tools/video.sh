#!/usr/bin/env bash
# Makes a video of a recorded flight: writes OUT.webm or OUT.mp4.
#
# tools/video.sh [skavo-render options] RECORDING OUT.webm|OUT.mp4
#
# Turns a recording (or any timeline) into a video that plays at the
# recording's own frame times: skavo-render draws every frame, named by its
# clock time, and ffmpeg shows each picture until the next one's time. WebM
# is VP9, MP4 is H.264 (yuv420p, which every player takes).
#
# Options before RECORDING go to skavo-render as they are, for example
# --every 2 for half the frames, or --at for chosen ones.
# skavo-render and the textures come from SKAVO_RENDER and SKAVO_DATA when
# set; otherwise the Debian packages it needs are installed when missing
# (tools/setup.sh video) and they are built into build/ (SKAVO_BUILD=DIR for
# another folder). Needs no display.
set -euo pipefail

usage="usage: tools/video.sh [skavo-render options] RECORDING OUT.webm|OUT.mp4"
if [ $# -lt 2 ]; then
  echo "$usage" >&2
  exit 2
fi
recording=${*: -2:1}
out=${*: -1}
render_options=("${@:1:$#-2}")

case "$out" in
  *.webm) codec=(-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -b:v 0 -crf 34 -row-mt 1) ;;
  *.mp4) codec=(-c:v libx264 -preset veryfast -crf 23 -bf 0 -pix_fmt yuv420p -movflags +faststart
                -video_track_timescale 1000) ;;
  *) echo "tools/video.sh: $out: the video's name must end in .webm or .mp4" >&2
     echo "$usage" >&2
     exit 2 ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${SKAVO_RENDER:-}" ]; then
  render=$SKAVO_RENDER
  data=${SKAVO_DATA:-}
else
  # What ffmpeg and the build need, installed when missing.
  bash "$root/tools/setup.sh" video
  build=${SKAVO_BUILD:-$root/build}
  cmake -S "$root" -B "$build" >/dev/null
  cmake --build "$build" -j2 --target skavo-render skavo-assets >/dev/null
  render=$build/tools/render/skavo-render
  data=$build/data
fi
[ -z "$data" ] || render_options=(--data "$data" "${render_options[@]}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Status 4: a recording cut short, whose whole frames were all drawn (and
# skavo-render said so): they make the video.
env -u DISPLAY "$render" "${render_options[@]}" "$recording" "$work/frames" || [ $? -eq 4 ]

# The concat list: each picture with the time until the next one. Frames are
# named by clock time, so file order is time order; where the clock stood,
# frames share a name and the last one drawn is the one kept. The video
# ends a millisecond after its last frame, which players then keep showing.
(cd "$work/frames" && ls) | sed -n 's/^frame-\([0-9]*\)\.png$/\1/p' | sort -n |
  awk -v dir="$work/frames" '
    { t[n++] = $1 + 0; name[n - 1] = $0 }
    END {
      if (n == 0) exit 1
      print "ffconcat version 1.0"
      for (i = 0; i < n; i++) {
        printf "file '\''%s/frame-%s.png'\''\n", dir, name[i]
        # A picture read on its own counts time in 25ths of a second; in
        # milliseconds here, so that no frame time is rounded.
        print "option framerate 1000"
        if (i + 1 < n) printf "duration %.3f\n", (t[i + 1] - t[i]) / 1000
      }
    }' >"$work/frames.ffconcat" || {
  echo "tools/video.sh: skavo-render drew no frames" >&2
  exit 1
}

# Variable frame rate: every picture keeps its own time, none is repeated or
# dropped to fit a fixed rate.
ffmpeg -nostdin -hide_banner -loglevel error -y -f concat -safe 0 -i "$work/frames.ffconcat" \
  -fps_mode vfr -r 1000 "${codec[@]}" "$work/video.${out##*.}"
mv "$work/video.${out##*.}" "$out"
echo "$out: $(grep -c '^file' "$work/frames.ffconcat") frames"
