# The sanitized stage: SKAVO built again with AddressSanitizer and
# UndefinedBehaviorSanitizer into $build/asan, and its tests run. Sourced by
# tools/test.sh.

# -O1 with line tables only: the instrumented build compiles in about 60 %
# of the time the default flags take, and its reports still name file and
# line.
build_sanitized() {
  build_in "$root" "$build/asan" -DSKAVO_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
}

# Leaks are checked at exit, reported ones fail the test; UBSan stops at its
# first report.
#  - The software GL driver is preloaded: the driver keeps blocks in its own
#    globals, and SDL's shutdown unloads it before the leak check, so those
#    blocks would be reported from an unknown module. Kept loaded, its
#    globals are scanned as usual (ASan then sits behind it in the library
#    order, hence verify_asan_link_order=0).
#  - Suppressions, by library only: tools/test/lsan.supp.
stage_sanitized() {
  local dir=$build/asan driver="" libdir
  if ! made sanitized "the sanitized build"; then
    count_result "sanitized build" 1
    return
  fi
  libdir=$(PATH="$PATH:/sbin:/usr/sbin" ldconfig -p | awk '/libGLX_mesa\.so\.0 / { print $NF; exit }')
  if [ -n "$libdir" ] && [ -f "$(dirname "$libdir")/dri/swrast_dri.so" ]; then
    driver="$(dirname "$libdir")/dri/swrast_dri.so"
  fi
  (
    export ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1
    export LSAN_OPTIONS="suppressions=$root/tools/test/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    if [ -n "$driver" ]; then export LD_PRELOAD=$driver; fi
    ctest --test-dir "$dir" --output-on-failure
  ) 2>&1 | tee "$work/ctest.log"
  add_ctest_counts "$work/ctest.log"
  count_skipped_as_failed "$dir"
}
