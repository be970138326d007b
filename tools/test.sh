#!/usr/bin/env bash
# Installs what is missing, builds SKAVO with its tests and runs them all on
# a virtual display of its own, then again built with AddressSanitizer and
# UndefinedBehaviorSanitizer; fuzzes the texture loader and the flight
# recorder's timeline reader for a short while each and
# plays the real program for two minutes (tests/e2e/endurance/endurance.sh). The Windows
# build (tools/windows.sh) has its tests run under Wine (run_windows). Ends with the
# line "N passed, N failed" and exits non-zero when anything failed: every
# ctest test counts as one, each fuzzing run and the endurance run one each, and a
# stage that cannot be built counts as one failure and shows the last lines
# of what its step printed. A test that GoogleTest
# skipped in part or whole counts as failed: it checked nothing.
#
# Everything is built under build/ (the plain build, build/asan, build/fuzz);
# SKAVO_BUILD=DIR puts it under DIR instead. The Windows build is always
# build-windows/ (tools/windows.sh).
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${SKAVO_BUILD:-$root/build}
fuzz_seconds=45
timeline_fuzz_seconds=30
endurance_seconds=120
work=$(mktemp -d)
server=""
passed=0
failed=0

cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
  if [ -n "${early_builds:-}" ]; then kill -- "-$early_builds" 2>/dev/null; wait "$early_builds" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

# step LABEL COMMAND…: COMMAND with its output kept aside; when it fails,
# LABEL and the last lines of that output say why. Returns its status.
step() {
  local label=$1 status
  shift
  "$@" >"$work/step.log" 2>&1
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "--- $label failed with exit code $status; its last lines:"
    tail -n 40 "$work/step.log" | sed 's/^/  | /'
  fi
  return "$status"
}

# The builds that nothing before them waits for (the Windows build, the
# sanitized build, the fuzzing build) are made one after another in the
# background at the lowest priority, for the processor and the disk alike,
# while the plain build's tests run: those mostly wait on displays and
# sleeps, and a niced compiler only takes the processor they leave. Each keeps its output in $work/early/NAME.log and its
# exit code in NAME.status; finish_early shows them as `step` would.
early_builds=""
start_early_builds() {
  mkdir -p "$work/early"
  # A process group of its own (job control on for the fork), so that an
  # interrupted run can end the whole of it.
  set -m
  (
    renice -n 19 -p "$BASHPID" >/dev/null 2>&1 || true
    ionice -c 3 -p "$BASHPID" >/dev/null 2>&1 || true
    early() {
      local name=$1
      shift
      "$@" >"$work/early/$name.log" 2>&1
      echo $? >"$work/early/$name.status"
    }
    early windows env SKAVO_HOST_BUILD="$build" SKAVO_WINDOWS_TESTS=ON bash "$root/tools/windows.sh"
    early asan build_sanitized
    early fuzz build_in "$root/tools/fuzz" "$build/fuzz" -DCMAKE_CXX_COMPILER=clang++
  ) </dev/null &
  early_builds=$!
  set +m
}

# finish_early NAME LABEL: waits for the early builds (once), then returns
# NAME's exit code; when it failed, LABEL and its last lines say why.
finish_early() {
  local name=$1 label=$2 status
  if [ -n "$early_builds" ]; then
    wait "$early_builds"
    early_builds=""
  fi
  status=$(cat "$work/early/$name.status" 2>/dev/null || echo 1)
  if [ "$status" -ne 0 ]; then
    echo "--- $label failed with exit code $status; its last lines:"
    tail -n 40 "$work/early/$name.log" 2>/dev/null | sed 's/^/  | /'
  fi
  return "$status"
}

# -O1 with line tables only: the instrumented build compiles in about 60 %
# of the time the default flags take, and its reports still name file and
# line.
build_sanitized() {
  build_in "$root" "$build/asan" -DSKAVO_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
}

# Everything every stage needs, the Windows stage's too, up front.
install() {
  step "the install (tools/setup.sh test)" bash "$root/tools/setup.sh" test
}

# build_in SOURCE_DIR BUILD_DIR [cmake options...]: configured and built.
build_in() {
  local source=$1 dir=$2
  shift 2
  cmake -S "$source" -B "$dir" "$@" && cmake --build "$dir" -j2
}

# configure_and_build LABEL BUILD_DIR [cmake options...]: the project, as a step.
configure_and_build() {
  local label=$1
  shift
  step "$label" build_in "$root" "$@"
}

# A virtual 800x600x16 screen on a free display number, for the tests that
# draw; stopped on exit.
source "$root/tools/xvfb.bash"
start_display() {
  start_xvfb 800x600x16 "$work"
}

# run_ctest BUILD_DIR: every test of that build; adds to the counts.
run_ctest() {
  ctest --test-dir "$1" --output-on-failure 2>&1 | tee "$work/ctest.log"
  add_ctest_counts "$work/ctest.log"
  count_skipped_as_failed "$1"
}

# count_skipped_as_failed BUILD_DIR: a test that ctest passed although its
# output (in ctest's full log) has GoogleTest's "[  SKIPPED ]" moves from
# passed to failed. Tests made with skavo_test() already fail on it; this
# covers any other.
count_skipped_as_failed() {
  local log="$1/Testing/Temporary/LastTest.log" names count
  [ -f "$log" ] || return
  names=$(awk '/^[0-9]+\/[0-9]+ Testing: / { name = $3; skipped = 0 }
               /\[  SKIPPED \]/ { skipped = 1 }
               /^Test Passed\./ && skipped { print name; skipped = 0 }' "$log")
  [ -n "$names" ] || return
  count=$(wc -l <<<"$names")
  echo "skipped, so counted as failed:" $names
  passed=$((passed - count))
  failed=$((failed + count))
}

# add_ctest_counts LOG: adds ctest's summary in LOG to the counts; a run
# without a summary counts as one failure.
add_ctest_counts() {
  local log=$1 summary
  summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1)
  if [ -z "$summary" ]; then
    echo "ctest gave no summary" >&2
    failed=$((failed + 1))
    return
  fi
  local total bad
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  bad=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$summary")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}

# One more result that is not a ctest test: NAME and whether it passed.
count_result() {
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
    echo "$1: passed"
  else
    failed=$((failed + 1))
    echo "$1: FAILED"
  fi
}

# The sanitized build's tests. Leaks are checked at exit, reported ones fail
# the test; UBSan stops at its first report.
#  - The software GL driver is preloaded: the driver keeps blocks in its own
#    globals, and SDL's shutdown unloads it before the leak check, so those
#    blocks would be reported from an unknown module. Kept loaded, its
#    globals are scanned as usual (ASan then sits behind it in the library
#    order, hence verify_asan_link_order=0).
#  - Suppressions, by library only: tools/sanitizer/lsan.supp.
run_sanitized_ctest() {
  local dir=$1 driver libdir
  libdir=$(PATH="$PATH:/sbin:/usr/sbin" ldconfig -p | awk '/libGLX_mesa\.so\.0 / { print $NF; exit }')
  driver=""
  [ -n "$libdir" ] && driver="$(dirname "$libdir")/dri/swrast_dri.so"
  [ -f "$driver" ] || driver=""
  (
    export ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1
    export LSAN_OPTIONS="suppressions=$root/tools/sanitizer/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    if [ -n "$driver" ]; then export LD_PRELOAD=$driver; fi
    ctest --test-dir "$dir" --output-on-failure
  ) 2>&1 | tee "$work/ctest.log"
  add_ctest_counts "$work/ctest.log"
  count_skipped_as_failed "$dir"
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

# The texture loader under libFuzzer for fuzz_seconds, from a freshly
# generated seed corpus, on the shared display.
run_fuzzing() {
  local dir=$1
  mkdir -p "$work/corpus"
  if ! "$dir/skavo-fuzz-seeds" "$work/corpus"; then
    count_result "fuzz_png ($fuzz_seconds s)" 1
    return
  fi
  LSAN_OPTIONS="suppressions=$root/tools/fuzz/lsan.supp:print_suppressions=0" \
    libfuzz fuzz_png "$fuzz_seconds" "$dir/skavo-fuzz-png" "$work/corpus"
}

# The flight recorder's timeline reader under libFuzzer for
# timeline_fuzz_seconds, from the test timelines; no display needed.
run_timeline_fuzzing() {
  local dir=$1
  mkdir -p "$work/timelines"
  cp "$root"/tests/sim/timelines/*.txt "$root"/tests/tools/recordings/*.rec "$work/timelines/"
  libfuzz fuzz_timeline "$timeline_fuzz_seconds" "$dir/skavo-fuzz-timeline" "$work/timelines" \
    -dict="$root/tools/fuzz/timeline.dict" -rss_limit_mb=512 -malloc_limit_mb=64
}

# The Windows stage. tools/windows.sh (its packages installed up front, with
# every other stage's) builds the zip, the installer and the cross-built
# program; the cross build's tests
# (tests/windows/CMakeLists.txt) then run under Wine through ctest, on an
# 800x600x24 screen of their own, in a fresh Wine prefix served by one
# wineserver meanwhile; then each end-to-end script of tests/windows/ in that
# prefix, with the plain build's skavo-render and probes (LINUX_BUILD). Each
# script is one result; a step that cannot be done is one failure.
windows_scripts=(zip_flies zip_alt_enter zip_no_mode zip_elsewhere installer flightlog_matches record_across)
run_windows() {
  local linux_build=$1 windows=$root/build-windows started=$SECONDS
  local shared_server=$server shared_display=$DISPLAY script status
  echo "--- Windows"
  # Built early (start_early_builds), with the generators of the Linux build.
  if [ -z "$linux_build" ]; then
    step "the Windows build (tools/windows.sh)" \
      env SKAVO_HOST_BUILD="" SKAVO_WINDOWS_TESTS=ON bash "$root/tools/windows.sh"
  else
    finish_early windows "the Windows build (tools/windows.sh)"
  fi
  if [ $? -ne 0 ]; then
    count_result "Windows build" 1
    return
  fi
  source "$root/tests/windows/wine.bash"
  mkdir -p "$work/windows"
  # Larger than the mode test's 1024x768 desktop: Wine offers no mode larger
  # than the X screen, so on a smaller one that desktop could not be given
  # its own mode back.
  if ! start_xvfb 1280x1024x24 "$work/windows" || ! wine_make_prefix "$work/windows/prefix"; then
    count_result "Wine prefix" 1
  else
    # The display-mode test needs a desktop that switches modes.
    wine_own_desktop display_modes_test.exe skavo-modes 1024x768 || count_result "Wine desktop for the mode test" 1
    if wine_start_server; then run_ctest "$windows/skavo"; else count_result "Wine server" 1; fi
    wine_stop_server
  fi
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  server=$shared_server
  export DISPLAY=$shared_display
  for script in "${windows_scripts[@]}"; do
    if [ -n "$linux_build" ]; then
      timeout 600 bash "$root/tests/windows/$script.sh" "$windows" "$linux_build" "$work/windows/$script"
      status=$?
    else
      echo "no Linux build for skavo-render and the probes" >&2
      status=1
    fi
    count_result "windows_$script" "$status"
  done
  rm -rf "$work/windows/prefix"
  echo "Windows stage: $((SECONDS - started)) s"
}

main() {
  if ! install; then
    echo "0 passed, 1 failed"
    return 1
  fi
  if ! start_display; then
    echo "0 passed, 1 failed"
    return 1
  fi

  local built=0
  if configure_and_build "the build" "$build"; then
    built=1
    # The Windows build needs the plain build's generators, so it starts
    # only now; without them nothing is built early.
    start_early_builds
    run_ctest "$build"
  else
    count_result "build" 1
  fi

  if [ "$built" -eq 1 ]; then run_windows "$build"; else run_windows ""; fi

  if { [ "$built" -eq 1 ] && finish_early asan "the sanitized build"; } ||
     { [ "$built" -eq 0 ] && step "the sanitized build" build_sanitized; }; then
    run_sanitized_ctest "$build/asan"
  else
    count_result "sanitized build" 1
  fi

  if { [ "$built" -eq 1 ] && finish_early fuzz "the fuzzing build"; } ||
     { [ "$built" -eq 0 ] && step "the fuzzing build" build_in "$root/tools/fuzz" "$build/fuzz" -DCMAKE_CXX_COMPILER=clang++; }; then
    run_fuzzing "$build/fuzz"
    run_timeline_fuzzing "$build/fuzz"
  else
    count_result "fuzz build" 1
  fi

  if [ "$built" -eq 1 ]; then
    bash "$root/tests/e2e/endurance/endurance.sh" "$endurance_seconds" "$build"
    count_result "endurance ($endurance_seconds s)" $?
  else
    count_result "endurance (no program)" 1
  fi

  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

main
