# The plain build's stage: SKAVO built with its tests into $build, every
# ctest test run on the shared display. Sourced by tools/test.sh; writes
# $build and sets $built (1 when the build was made), which the stages after
# it read.
built=0

stage_plain() {
  if step "the build" build_in "$root" "$build"; then
    built=1
    # The Windows build needs the plain build's generators, so the early
    # builds start only now; without them nothing is built early.
    start_early_builds "${early_build_names[@]}"
    run_ctest "$build"
  else
    count_result "build" 1
  fi
}
