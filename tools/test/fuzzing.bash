# The fuzzing stage: the texture loader and the flight recorder's timeline
# reader under libFuzzer for a short while each, built with clang into
# $build/fuzz (tools/dev/fuzz). Each run is one result. Sourced by
# tools/test.sh; crash files go under $work.
fuzz_seconds=45
timeline_fuzz_seconds=30

build_fuzzing() {
  build_in "$root/tools/dev/fuzz" "$build/fuzz" -DCMAKE_CXX_COMPILER=clang++
}

stage_fuzzing() {
  if made fuzzing "the fuzzing build"; then
    fuzz_png "$build/fuzz"
    fuzz_timeline "$build/fuzz"
  else
    count_result "fuzz build" 1
  fi
}

# libfuzz NAME SECONDS FUZZER CORPUS [OPTION…]: one libFuzzer run of that
# long with the options every run shares, its crash files kept in
# $work/NAME/; prints libFuzzer's figures, and its log's end and the crash
# files when it fails. Passes when libFuzzer ends its run without a crash,
# leak, timeout or out-of-memory report; adds to the counts.
libfuzz() {
  local name=$1 seconds=$2 fuzzer=$3 corpus=$4 status
  shift 4
  mkdir -p "$work/$name"
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/$name/" "$@" "$corpus" >"$work/$name.log" 2>&1
  status=$?
  grep -E '^(INFO: Seed|#[0-9]+[[:space:]]+(INITED|DONE)|stat::number_of_executed_units|stat::average_exec_per_sec|Done )' \
    "$work/$name.log"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$work/$name.log"
    ls "$work/$name"
  fi
  count_result "$name ($seconds s)" "$status"
}

# The texture loader for fuzz_seconds, from a freshly generated seed corpus,
# on the shared display.
fuzz_png() {
  local dir=$1
  mkdir -p "$work/corpus"
  if ! "$dir/skavo-fuzz-seeds" "$work/corpus"; then
    count_result "fuzz_png ($fuzz_seconds s)" 1
    return
  fi
  LSAN_OPTIONS="suppressions=$root/tools/dev/fuzz/lsan.supp:print_suppressions=0" \
    libfuzz fuzz_png "$fuzz_seconds" "$dir/skavo-fuzz-png" "$work/corpus"
}

# The timeline reader for timeline_fuzz_seconds, from the test timelines and
# recordings; no display needed.
fuzz_timeline() {
  local dir=$1
  mkdir -p "$work/timelines"
  cp "$root"/tests/sim/timelines/*.txt "$root"/tests/tools/recordings/*.rec "$work/timelines/"
  libfuzz fuzz_timeline "$timeline_fuzz_seconds" "$dir/skavo-fuzz-timeline" "$work/timelines" \
    -dict="$root/tools/dev/fuzz/timeline.dict" -rss_limit_mb=512 -malloc_limit_mb=64
}
