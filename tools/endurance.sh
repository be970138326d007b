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
# first (see tour below).
# The sequence is drawn from bash's generator, seeded from SKAVO_SEED (the
# seed is printed, so a failing run can be replayed).
#
# Passes when the program never dies, its memory does not grow after the
# warm-up and it exits 0 after Escape. The warm-up is the first minute; a
# run shorter than 90 s has no minute to spare and measures from its sample
# at WARMUP_SHORT seconds instead (said in the result line). Growth is the
# last sample minus the one at the end of the warm-up, allowed up to
# TOLERANCE_KIB: a leak of one block per frame or per key press, over a
# minute of play at hundreds of frames and hundreds of actions, is well
# above that, while the driver's buffers settling by a few pages is below.
#
# Ends with a line starting "PASS:" or "FAIL:"; the exit code says the same.
set -uo pipefail

seconds=${1:?usage: tools/endurance.sh SECONDS [BUILD_DIR]}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$root/build}" && pwd) || exit 2
seed=${SKAVO_SEED:-1}
sample_every=5      # seconds between memory samples
warmup_long=60      # seconds; the warm-up of a run of 90 s or more
warmup_short=20     # seconds; the warm-up of a shorter run
tolerance_kib=2048

if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 30 ]; then
  echo "FAIL: SECONDS must be a whole number of at least 30, not '$seconds'" >&2
  exit 2
fi
[ -x "$build/skavo" ] || { echo "FAIL: no program $build/skavo" >&2; exit 2; }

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

rss_kib() {
  awk '/^VmRSS:/ { print $2 }' "/proc/$program/status" 2>/dev/null
}

# Samples: parallel arrays of time (s) and resident memory (KiB).
sample_t=()
sample_rss=()
take_sample() {
  local rss
  rss=$(rss_kib)
  [ -n "$rss" ] || return
  local t=$(( $(now_ms) / 1000 ))
  sample_t+=("$t")
  sample_rss+=("$rss")
  echo "endurance: t=${t} s rss=${rss} KiB"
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

# Before the random play: every camera mode with the clouds on and off, each
# with exhaust, lift, shots from key and button, and the camera moved. The GL
# driver builds and keeps a pipeline for each new combination of state the
# first time it is drawn; going through them here puts that growth into the
# warm-up instead of leaving it to chance.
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
start_ms=$(now_ms)
start_program
wait_for_window
xdotool windowfocus --sync "$window" 2>/dev/null || true

take_sample
tour
last_sample=0
end_ms=$(( seconds * 1000 ))
while :; do
  t=$(now_ms)
  [ "$t" -lt "$end_ms" ] || break
  alive || { release_all; fail "the program died after $(( t / 1000 )) s with exit code $status"; }
  if [ $(( t - last_sample )) -ge $(( sample_every * 1000 )) ]; then
    take_sample
    last_sample=$t
  fi
  release_due "$t"
  random_action "$t"
  sleep "$(printf '0.%03d' $(( 20 + RANDOM % 180 )))"
done
release_all
alive || fail "the program died after $(( $(now_ms) / 1000 )) s with exit code $status"
take_sample

xdotool key Escape
for _ in $(seq 600); do alive || break; sleep 0.05; done
if [ -n "$program" ]; then fail "the program was still running 30 s after Escape"; fi

# The figures: first, at the end of the warm-up, last and largest sample.
if [ "$seconds" -ge 90 ]; then warmup=$warmup_long; how="after the first minute"
else warmup=$warmup_short; how="after a ${warmup_short} s warm-up (run shorter than 90 s)"; fi
count=${#sample_rss[@]}
base_i=-1
max=0
for i in "${!sample_rss[@]}"; do
  [ "${sample_rss[$i]}" -gt "$max" ] && max=${sample_rss[$i]}
  if [ "$base_i" -lt 0 ] && [ "${sample_t[$i]}" -ge "$warmup" ]; then base_i=$i; fi
done
[ "$base_i" -ge 0 ] && [ "$base_i" -lt $(( count - 1 )) ] || fail "no sample after the warm-up to compare with"
first=${sample_rss[0]}
base=${sample_rss[$base_i]}
last=${sample_rss[$(( count - 1 ))]}
growth=$(( last - base ))
figures="rss first ${first} KiB, at ${sample_t[$base_i]} s ${base} KiB, last ${last} KiB, max ${max} KiB;"
figures+=" growth ${growth} KiB $how (allowed ${tolerance_kib}); $actions input actions; exit code $status"

if [ "$status" -ne 0 ]; then fail "$figures"; fi
if [ "$growth" -gt "$tolerance_kib" ]; then fail "$figures"; fi
echo "PASS: $figures"
