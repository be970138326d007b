#!/usr/bin/env bash
# Endurance run: the real program on a virtual display of its own, played
# with random keyboard and mouse input for SECONDS, its resident memory
# sampled as it goes, then closed with Escape.
#
#   tests/e2e/endurance/endurance.sh SECONDS [BUILD_DIR]   (BUILD_DIR defaults to build/)
#
# Input: every bound key (Space End Home Left Up Right Down B C L S V X),
# tapped or held for a random time, several at once; relative mouse moves for
# mouse look; both buttons pressed and held. Escape only at the end. A fixed
# tour of the camera modes and the clouds with every effect running comes
# first, and is played over and over in the last third (see tour below).
# The sequence is drawn from bash's generator, seeded from SKAVO_SEED (the
# seed is printed, so a failing run can be replayed).
#
# Passes when the program never dies, makes no GL error (it runs with
# MESA_DEBUG=1, see tests/e2e/shell_support.bash), its heap levels off and it
# exits 0 after Escape. The heap levels off when its live bytes over the
# last third of the run grow by no more than allowed_bytes_per_frame:
# sampled at the end of each tour played in that third (see the main loop),
# the median of the growth from one tour's end to the next, per frame drawn
# in between, so that a one-off step of the GL driver does not count.
# The live bytes come from skavo-heapmeter (heap_meter.cpp, beside this
# script), preloaded into the program: every allocation of the process
# counted, written down at the start of every 4th frame, once the GL driver
# has let go of the frame before. The resident size is sampled every second too and
# printed, but it cannot judge a small leak: new blocks first fill the
# heap's free holes and the driver grows it in steps of hundreds of KiB, so
# a clean run and one leaking 100 bytes a frame looked alike for minutes.
# Why the last third replays the tour: the GL driver grows whenever play
# meets a situation it has not drawn before, and random play keeps meeting
# new ones for minutes. Replaying what was already drawn leaves the driver
# nothing new, while a leak per frame or per action goes on growing.
#
# Ends with a line starting "PASS:" or "FAIL:"; the exit code says the same.
set -uo pipefail

seconds=${1:?usage: tests/e2e/endurance/endurance.sh SECONDS [BUILD_DIR]}
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${2:-$root/build}" && pwd) || exit 2
seed=${SKAVO_SEED:-1}
# Half the smallest leak a run must catch (100 bytes a frame). The clean
# program's heap at the tours' ends in the last third stays within a few
# bytes, so this holds for the test command's two minutes as for an hour.
allowed_bytes_per_frame=50

if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 30 ]; then
  echo "FAIL: SECONDS must be a whole number of at least 30, not '$seconds'" >&2
  exit 2
fi
[ -x "$build/skavo" ] || { echo "FAIL: no program $build/skavo" >&2; exit 2; }
# About sixty samples in each third of the run, one a second at most often.
sample_every_ms=$(( seconds * 1000 / 180 ))
[ "$sample_every_ms" -ge 1000 ] || sample_every_ms=1000
meter="$build/tests/e2e/endurance/skavo-heapmeter.so"
[ -f "$meter" ] || { echo "FAIL: no heap meter $meter" >&2; exit 2; }

# The display, the program and waiting for its window are the end-to-end
# tests' own; only failing says more here.
source "$root/tests/e2e/shell_support.bash"

fail() {
  echo "FAIL: $*"
  if [ -s "$work/stderr" ]; then
    echo "--- the program's standard error:"
    tail -n 40 "$work/stderr"
  fi
  exit 1
}

# Milliseconds since the run started, from bash's own clock (no process).
now_ms() {
  local t=${EPOCHREALTIME/[.,]/}
  echo $(( t / 1000 - start_ms ))
}

# alive: true while the program runs; once it has ended, its code is $status.
alive() {
  kill -0 "$program" 2>/dev/null && return 0
  wait "$program"
  status=$?
  program=""
  return 1
}

# Resident anonymous memory: heap, stacks, the driver's buffers and code.
# The whole resident size also counts the mapped libraries, whose pages the
# kernel drops when the machine runs short (a 30-minute run fell from 117 to
# 55 MiB and climbed back) and which no leak can grow.
rss_kib() {
  awk '/^RssAnon:/ { print $2 }' "/proc/$program/status" 2>/dev/null
}

# The sampler: every sample_every_ms, the time (ms) and resident memory
# (KiB) as a line of $work/samples, said on standard output too; runs beside
# the input so that a slow xdotool does not thin out the samples. Ends with
# the program.
sampler() {
  local rss
  while rss=$(rss_kib) && [ -n "$rss" ]; do
    echo "$(now_ms) $rss" >>"$work/samples"
    echo "endurance: t=$(( $(now_ms) / 1000 )) s rss=${rss} KiB"
    sleep "$(( sample_every_ms / 1000 )).$(( sample_every_ms % 1000 / 100 ))"
  done
}

# Held keys and buttons, each with the time (ms) it is let go.
keys=(space End Home Left Up Right Down b c l s v x)
declare -A key_until=()
declare -A button_until=()
actions=0

release_due() {
  local t=$1 k b
  for k in "${!key_until[@]}"; do
    if [ "${key_until[$k]}" -le "$t" ]; then xdotool keyup "$k"; unset "key_until[$k]"; fi
  done
  for b in "${!button_until[@]}"; do
    if [ "${button_until[$b]}" -le "$t" ]; then xdotool mouseup "$b"; unset "button_until[$b]"; fi
  done
}

release_all() {
  local k b
  for k in "${!key_until[@]}"; do xdotool keyup "$k"; done
  for b in "${!button_until[@]}"; do xdotool mouseup "$b"; done
  key_until=()
  button_until=()
}

# One random action. Weights: taps and holds of keys most, then mouse look,
# then buttons; the camera switch (V) and the clouds toggle (C) are among the
# keys and also get a tap of their own so that both modes see long stretches.
random_action() {
  local t=$1 roll=$(( RANDOM % 100 )) k
  if [ "$roll" -lt 30 ]; then
    xdotool key "${keys[RANDOM % ${#keys[@]}]}"
  elif [ "$roll" -lt 55 ]; then
    k=${keys[RANDOM % ${#keys[@]}]}
    if [ -z "${key_until[$k]:-}" ]; then
      xdotool keydown "$k"
      key_until[$k]=$(( t + 50 + RANDOM % 2500 ))
    fi
  elif [ "$roll" -lt 80 ]; then
    xdotool mousemove_relative -- $(( RANDOM % 121 - 60 )) $(( RANDOM % 81 - 40 ))
  elif [ "$roll" -lt 92 ]; then
    local b=$(( RANDOM % 2 ? 1 : 3 ))
    if [ -z "${button_until[$b]:-}" ]; then
      xdotool mousedown "$b"
      button_until[$b]=$(( t + 50 + RANDOM % 2000 ))
    fi
  elif [ "$roll" -lt 96 ]; then
    xdotool key v
  else
    xdotool key c
  fi
  actions=$(( actions + 1 ))
}

# Before the random play, and over and over in the last third: every camera
# mode with the clouds on and off, each with exhaust, lift, shots from key
# and button, and the camera moved. The GL driver builds and keeps a
# pipeline for each new combination of state the first time it is drawn;
# going through them first puts that growth into the warm-up instead of
# leaving it to chance.
tour() {
  local view clouds
  for view in 1 2; do
    for clouds in 1 2; do
      xdotool keydown space keydown x keydown Up keydown Left mousedown 1 mousedown 3
      xdotool mousemove_relative -- 40 10
      sleep 0.6
      xdotool keydown b keyup space keydown Home
      sleep 0.4
      xdotool keyup b keyup x keyup Up keyup Left keyup Home mouseup 1 mouseup 3
      xdotool key l key End key c
      actions=$(( actions + 1 ))
    done
    xdotool key s key v
  done
}

RANDOM=$seed
echo "endurance: seed=$seed seconds=$seconds build=$build"

start_server 800x600x16
start_ms=0
run_under=(env LD_PRELOAD="$meter" SKAVO_HEAP_LOG="$work/heap")
start_program
wait_for_window
xdotool windowfocus --sync "$window" 2>/dev/null || true
# SECONDS of play count from the end of the first tour: on a busy machine
# start-up and the tour alone can take half a minute.
wait_for_first_frame
tour
start_ms=$(now_ms)

sampler &
sampler_pid=$!
end_ms=$(( seconds * 1000 ))
third_ms=$(( end_ms * 2 / 3 ))
while :; do
  t=$(now_ms)
  [ "$t" -lt "$end_ms" ] || break
  alive || { release_all; fail "the program died after $(( t / 1000 )) s with exit code $status"; }
  if [ "$t" -ge "$third_ms" ]; then
    release_all
    tour
    # Each tour ends where it began; the least the heap holds over a moment
    # at rest there is comparable from one tour to the next, with the input
    # of the tour handled and its effects died down.
    rest_from=$(wc -l <"$work/heap")
    sleep 1
    awk -v from="$rest_from" 'NR > from && (m == "" || $2 < m) { m = $2; f = $1 } END { if (m != "") print f, m }' \
      "$work/heap" >>"$work/tour_ends"
    continue
  fi
  release_due "$t"
  random_action "$t"
  sleep "$(printf '0.%03d' $(( 20 + RANDOM % 180 )))"
done
release_all
alive || fail "the program died after $(( $(now_ms) / 1000 )) s with exit code $status"
kill "$sampler_pid" 2>/dev/null
wait "$sampler_pid" 2>/dev/null

xdotool key Escape
for _ in $(seq 600); do alive || break; sleep 0.05; done
if [ -n "$program" ]; then fail "the program was still running 30 s after Escape"; fi

# The figures: first, last and largest resident size; the heap's growth
# over the last third in bytes per frame.
read -r count first last max < <(awk 'NR == 1 { f = $2 } { if ($2 > m) m = $2; l = $2 } END { print NR, f, l, m }' "$work/samples")
# Over the heap samples at the ends of the last third's tours (FRAMES
# BYTES): the growth from each tour's end to the next in bytes a frame, and
# their median, which a one-off step of the driver between two tours does
# not move while a leak shows in every one of them; also the largest step.
read -r third_count frames step slope < <(awk '
  { n++; f[n] = $1; r[n] = $2 }
  END {
    for (i = 2; i <= n; i++) {
      if (f[i] > f[i - 1]) { m++; g[m] = (r[i] - r[i - 1]) / (f[i] - f[i - 1]) }
      if (r[i] - r[i - 1] > rise) rise = r[i] - r[i - 1]
    }
    for (i = 2; i <= m; i++) for (j = i; j > 1 && g[j] < g[j - 1]; j--) { x = g[j]; g[j] = g[j - 1]; g[j - 1] = x }
    median = m == 0 ? 0 : (m % 2 ? g[(m + 1) / 2] : (g[m / 2] + g[m / 2 + 1]) / 2)
    printf "%d %d %d %.1f\n", n, (n ? f[n] - f[1] : 0), rise, median
  }' "$work/tour_ends" 2>/dev/null)
[ "${third_count:-0}" -ge 4 ] || fail "only ${third_count:-0} tours ended in the last third of the run"
heap_first=$(awk 'NR == 1 { print $2 }' "$work/heap")
heap_last=$(awk 'END { print $2 }' "$work/heap")
figures="rss first ${first} KiB, last ${last} KiB, max ${max} KiB ($count samples);"
figures+=" heap live first ${heap_first} bytes, last ${heap_last} bytes;"
figures+=" its growth over the last third ($third_count tour ends over $frames frames from $(( third_ms / 1000 )) s)"
figures+=" a median ${slope} bytes a frame from one tour's end to the next (allowed ${allowed_bytes_per_frame};"
figures+=" largest step ${step} bytes); $actions input actions; exit code $status"

check_gl_errors
if [ "$status" -ne 0 ]; then fail "$figures"; fi
# Judged per frame: a leak grows with the frames drawn, so the same
# allowance holds on a fast machine and a busy one.
awk -v a="$slope" -v b="$allowed_bytes_per_frame" 'BEGIN { exit !(a <= b) }' || fail "heap still growing: $figures"
echo "PASS: $figures"
