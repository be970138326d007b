#!/bin/bash
# What the scaled presentation costs: skavo-bench's start view drawn on an
# 800x600 screen as a real mode change gives it, against the same scene on a
# 1920x1080 screen treated as a desktop that cannot switch modes (Xwayland,
# Wayland), where every frame is scaled into the centred 1440x1080
# rectangle. Both on Xvfb at 24 bits, with whatever GL renderer there is
# (Mesa's llvmpipe on a machine without GPU). Prints each run's figures and
# the CPU time per frame of each, from two runs of different lengths, so
# start-up and the other machine load cancel as far as they can.
#
#   tools/installed/bench/present_cost.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bench=$build/tools/bench/skavo-bench
work=$(mktemp -d)
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
source "$root/tools/scripts/xvfb.bash"

# cpu_ms FRAMES ARGS...: the CPU time of one skavo-bench run of the start
# scene (with the empty scene before it), in milliseconds; its figures go
# to standard error, and the start scene's time per frame to $work/start_ms.
cpu_ms() {
  local frames=$1
  shift
  (cd "$build/data" && /usr/bin/time -f '%U %S' -o "$work/time" "$bench" --frames "$frames" --warmup 20 \
    --scene start "$@" >"$work/figures" 2>"$work/errors") || { cat "$work/errors" >&2; return 1; }
  grep '^scene=' "$work/figures" | sed 's/^/  /' >&2
  sed -n 's/^scene=start .*ms_per_frame=\([0-9.]*\).*/\1/p' "$work/figures" >"$work/start_ms"
  awk '{ printf "%.0f\n", ($1 + $2) * 1000 }' "$work/time"
}

# per_frame ARGS...: CPU milliseconds per frame, from a short and a long
# run (each frame of the start scene comes with one of the empty scene).
per_frame() {
  local short long
  short=$(cpu_ms 100 "$@")
  long=$(cpu_ms 400 "$@")
  awk -v a="$short" -v b="$long" 'BEGIN { printf "%.2f", (b - a) / 600 }'
}

start_xvfb 800x600x24 "$work" || exit 1
echo "800x600, a real mode change, no copy:"
plain=$(per_frame)
start_ms=$(cat "$work/start_ms")
kill "$server"
wait "$server" 2>/dev/null || true

start_xvfb 1920x1080x24 "$work" || exit 1
# The screen must list the 800x600 mode the program looks for.
xrandr --newmode 800x600 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync 2>/dev/null || true
xrandr --addmode screen 800x600
echo "1920x1080, scaled into 1440x1080:"
scaled=$(per_frame --scaled)

awk -v a="$plain" -v b="$scaled" -v s="$start_ms" 'BEGIN {
  printf "CPU per frame (mean of empty and start): %.2f ms plain, %.2f ms scaled\n", a, b
  printf "the copy adds %.2f ms a frame: %.0f %% of the start view'"'"'s %.2f ms at 800x600\n", b - a, 100 * (b - a) / s, s
}'
