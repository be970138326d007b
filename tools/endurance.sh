#!/usr/bin/env bash
# Endurance run: the real program on a virtual display of its own, played
# with random keyboard and mouse input for SECONDS, its resident memory
# sampled as it goes, then closed with Escape.
#
#   tools/endurance.sh SECONDS [BUILD_DIR]      (BUILD_DIR defaults to build/)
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
# MESA_DEBUG=1, see tests/e2e/shell_support.bash), its memory levels off and
# it exits 0 after Escape. Memory levels off when the resident size over the
# last third of the run grows by no more than allowed_bytes_per_frame for
# each frame drawn there (allowed_kib_per_min when the frames could not be
# counted): the least-squares slope of the samples taken in that third, once
# the largest single rise between two samples there is set aside.
# Why the last third replays the tour: the GL driver grows whenever play
# meets a situation it has not drawn before, in steps of a few hundred KiB,
# and random play keeps meeting new ones for minutes (a clean one-minute run
# grew 1 to 3 MiB in its last 20 s, as much as a leak). Replaying what was
# already drawn leaves the driver nothing new, while a leak per frame or per
# action goes on growing: 100 bytes a frame is over 16 KiB a minute from
# three frames a second, over 250 KiB at the 40 or so of an idle two-core
# machine, and the leaked blocks split the heap so that it grows by more.
# The largest rise is set aside for the driver finishing a step as the
# replay begins.
# About sixty samples fall in each third (one a second in runs of up to
# three minutes: a one-minute run has twenty in its last third). The frames
# drawn in the last third are counted too, to say what the growth is per
# frame.
#
# Ends with a line starting "PASS:" or "FAIL:"; the exit code says the same.
set -uo pipefail

seconds=${1:?usage: tools/endurance.sh SECONDS [BUILD_DIR]}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$root/build}" && pwd) || exit 2
seed=${SKAVO_SEED:-1}
allowed_kib_per_min=16
# Half the smallest leak the run must catch (100 bytes a frame): a clean
# 150 s run on an idle two-core machine grows about 20 bytes a frame in its
# last third, the heap settling in steps of a few KiB.
allowed_bytes_per_frame=50

if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 30 ]; then
  echo "FAIL: SECONDS must be a whole number of at least 30, not '$seconds'" >&2
  exit 2
fi
[ -x "$build/skavo" ] || { echo "FAIL: no program $build/skavo" >&2; exit 2; }
# About sixty samples in each third of the run, one a second at most often.
sample_every_ms=$(( seconds * 1000 / 180 ))
[ "$sample_every_ms" -ge 1000 ] || sample_every_ms=1000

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
# Frames drawn in the last third, counted by the X server, to give the
# growth per frame as well.
frames_pid=""
while :; do
  t=$(now_ms)
  [ "$t" -lt "$end_ms" ] || break
  alive || { release_all; fail "the program died after $(( t / 1000 )) s with exit code $status"; }
  if [ -z "$frames_pid" ] && [ "$t" -ge "$third_ms" ]; then
    "$probe" presents "$window" $(( end_ms - t )) >"$work/frames" 2>/dev/null &
    frames_pid=$!
  fi
  if [ "$t" -ge "$third_ms" ]; then
    release_all
    tour
    continue
  fi
  release_due "$t"
  random_action "$t"
  sleep "$(printf '0.%03d' $(( 20 + RANDOM % 180 )))"
done
release_all
alive || fail "the program died after $(( $(now_ms) / 1000 )) s with exit code $status"
if [ -n "$frames_pid" ]; then wait "$frames_pid"; fi
kill "$sampler_pid" 2>/dev/null
wait "$sampler_pid" 2>/dev/null

xdotool key Escape
for _ in $(seq 600); do alive || break; sleep 0.05; done
if [ -n "$program" ]; then fail "the program was still running 30 s after Escape"; fi

# The figures: first, last and largest sample; the growth over the last
# third, in KiB a minute, fitted to its samples by least squares, and what
# that is per frame drawn then.
read -r count first last max < <(awk 'NR == 1 { f = $2 } { if ($2 > m) m = $2; l = $2 } END { print NR, f, l, m }' "$work/samples")
# Over the last third's samples: slope(SKIP) is their least-squares slope in
# KiB a minute with the rise up to sample SKIP taken out of it and of every
# later sample (0: none), and rise the largest rise from one to the next.
read -r third_count raw_slope step slope < <(awk -v from="$third_ms" '
  function slope(skip,   i, x, y, lift, sx, sy, sxx, sxy, d) {
    for (i = 1; i <= n; i++) {
      if (i == skip) lift = r[i] - r[i - 1]
      x = t[i] / 60000; y = r[i] - lift
      sx += x; sy += y; sxx += x * x; sxy += x * y
    }
    d = n * sxx - sx * sx
    return (n >= 2 && d > 0) ? (n * sxy - sx * sy) / d : 0
  }
  $1 >= from { n++; t[n] = $1; r[n] = $2; if (n > 1 && $2 - r[n - 1] > rise) { rise = $2 - r[n - 1]; at = n } }
  END { printf "%d %.1f %d %.1f\n", n, slope(0), rise, slope(at) }' "$work/samples")
[ "$third_count" -ge 5 ] || fail "only $third_count memory samples in the last third of the run"
frames=$(cat "$work/frames" 2>/dev/null)
third_s=$(( (end_ms - third_ms) / 1000 ))
per_frame=$(awk -v s="$slope" -v f="${frames:-0}" -v d="$third_s" 'BEGIN { printf "%.0f", (f > 0 ? s * 1024 * d / 60 / f : 0) }')
figures="$count samples; rss first ${first} KiB, last ${last} KiB, max ${max} KiB;"
figures+=" growth over the last third ($third_count samples from $(( third_ms / 1000 )) s) ${slope} KiB/min"
figures+=" setting aside its largest rise of ${step} KiB (${raw_slope} KiB/min with it),"
figures+=" ${per_frame} bytes a frame at ${frames:-?} frames in ${third_s} s (allowed ${allowed_bytes_per_frame},"
figures+=" or ${allowed_kib_per_min} KiB/min where no frame was counted);"
figures+=" $actions input actions; exit code $status"
# Leaked blocks first fill the heap's free space, so a small leak needs a
# few hundred frames before the resident size shows it: at 100 bytes a frame
# a run on a machine too busy for 10 frames a second says nothing about it.
if [ "${frames:-0}" -lt $(( 10 * third_s )) ]; then
  figures+="; NOTE: under 10 frames a second in the last third, too few for a leak of 100 bytes a frame to be sure to show"
fi

check_gl_errors
if [ "$status" -ne 0 ]; then fail "$figures"; fi
# Judged per frame where the frames were counted: a leak grows with the
# frames drawn, so the same allowance holds on a fast machine and a busy one.
if [ "${frames:-0}" -gt 0 ]; then
  [ "$per_frame" -le "$allowed_bytes_per_frame" ] || fail "memory still growing: $figures"
else
  awk -v a="$slope" -v b="$allowed_kib_per_min" 'BEGIN { exit !(a <= b) }' || fail "memory still growing: $figures"
fi
echo "PASS: $figures"
