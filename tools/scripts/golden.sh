#!/usr/bin/env bash
# Draws the golden frames of tests/render/golden/frames.txt anew with skavo-render
# and stores them as tests/render/golden/NAME.png, after an intended change of what
# the program draws (its code, meshes or textures). Builds what it needs
# into build/ first (SKAVO_BUILD=DIR for another folder). Needs no display.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${SKAVO_BUILD:-$root/build}
golden=$root/tests/render/golden

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target skavo-render skavo-assets >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# NAME TIMELINE MS lines, comments and blank lines skipped.
manifest=$(sed -e 's/#.*//' "$golden/frames.txt" | awk 'NF == 3')
for timeline in $(awk '{ print $2 }' <<<"$manifest" | sort -u); do
  times=$(awk -v t="$timeline" '$2 == t { print $3 }' <<<"$manifest" | paste -sd, -)
  env -u DISPLAY "$build/tools/render/skavo-render" --at "$times" --data "$build/data" \
    "$golden/$timeline" "$work/$timeline"
done
while read -r name timeline ms; do
  cp "$work/$timeline/$(printf 'frame-%06d.png' "$ms")" "$golden/$name.png"
  echo "tests/render/golden/$name.png: $timeline at $ms ms"
done <<<"$manifest"
