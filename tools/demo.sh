#!/usr/bin/env bash
# Installs what is missing, builds SKAVO and flies it from the data folder,
# where it reads its textures. On a machine with no display at all it shows
# the demo working on a virtual one instead: a few seconds of flight, a
# screenshot, then Escape, and the exit code.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

bash "$root/tools/setup.sh" demo
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target skavo

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  cd "$build/data"
  exec "$build/skavo"
fi

echo "No display: showing the demo on a virtual 800x600x16 screen."
work=$(mktemp -d)
server=""
program=""
cleanup() {
  if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$root/tools/scripts/xvfb.bash"
start_xvfb 800x600x16 "$work" || exit 1

(cd "$build/data" && exec "$build/skavo") &
program=$!
sleep 5

screenshot="$build/demo-screenshot.png"
import -window root "$screenshot"
echo "Screenshot: $screenshot"

xdotool key Escape
status=0
wait "$program" || status=$?
program=""
echo "SKAVO exited with code $status"
