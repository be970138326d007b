#!/usr/bin/env bash
# Makes docs/flight.gif, the looping animation at the top of the README:
# the flight of docs/flight.timeline drawn by skavo-render (every second
# frame, 12.5 a second) and put together by ImageMagick at 400 × 300 in
# 128 colours without dithering, which keeps the grainy terrain under the
# 4 MiB that a README picture may weigh. Also the still picture beside it,
# docs/skavo.png: the last frame of docs/still.timeline.
# Builds what it needs into build/ first (SKAVO_BUILD=DIR for another
# folder). Needs no display.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${SKAVO_BUILD:-$root/build}
out=$root/docs/flight.gif
limit=$((4 * 1024 * 1024))

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target skavo-render skavo-assets >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

env -u DISPLAY "$build/tools/render/skavo-render" --every 2 --data "$build/data" \
  "$root/docs/flight.timeline" "$work/frames"
# ImageMagick's own convert, by its Debian path, not whatever else is first
# on PATH under that name.
convert=${CONVERT:-/usr/bin/convert}
"$convert" -delay 8 -loop 0 "$work"/frames/frame-*.png -resize 400x300 \
  -colors 128 -dither None -layers Optimize "$work/flight.gif"
size=$(stat -c %s "$work/flight.gif")
if [ "$size" -gt "$limit" ]; then
  echo "flight.gif would be $size bytes, more than 4 MiB" >&2
  exit 1
fi
mv "$work/flight.gif" "$out"
echo "docs/flight.gif: $(ls "$work"/frames | wc -l) frames, $size bytes"

env -u DISPLAY "$build/tools/render/skavo-render" --at 3160 --data "$build/data" \
  "$root/docs/still.timeline" "$work/still"
mv "$work/still/frame-003160.png" "$root/docs/skavo.png"
echo "docs/skavo.png: docs/still.timeline at 3160 ms"
