#!/usr/bin/env bash
# The test command: installs what every stage needs, then runs the stages
# below in turn, on a virtual display of its own, and ends with the line
# "N passed, N failed", exiting non-zero when anything failed. Writes build/
# (the plain build, build/asan, build/fuzz; SKAVO_BUILD=DIR puts them under
# DIR instead), build-windows/ (tools/windows.sh) and build-web/ (tools/web.sh).
#
# Every ctest test counts as one, each fuzzing run, each Windows script and
# the endurance run one each; a stage that cannot be built counts as one
# failure and shows the last lines of what its step printed. A test that
# GoogleTest skipped in part or whole counts as failed: it checked nothing.
#
# Stage NAME is the function stage_NAME in tools/test/NAME.bash; every file
# there is read. A new stage is one such file and one line in main below (and
# its name in early_build_names if its build should start early).
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${SKAVO_BUILD:-$root/build}
work=$(mktemp -d)
for part in "$root"/tools/test/*.bash; do
  source "$part"
done
trap cleanup EXIT

# The builds nothing before them waits for, started in the background in
# this order once the plain build is made (build_NAME each).
early_build_names=(windows sanitized fuzzing web)

main() {
  # Some tests add a user of their own (useradd) and start Xorg with a
  # configuration of their own, which only root may do.
  if [ "$(id -u)" -ne 0 ]; then
    echo "tools/test.sh: the test command must run as root: its tests add a user (useradd) and start Xorg with a configuration of their own"
    echo "0 passed, 1 failed"
    return 1
  fi
  if ! install_packages; then
    echo "0 passed, 1 failed"
    return 1
  fi
  if ! start_display; then
    echo "0 passed, 1 failed"
    return 1
  fi

  stage_plain       # the build and its tests; starts the early builds
  stage_windows     # the cross build's tests under Wine, the zip and the installer
  stage_sanitized   # the tests again under ASan and UBSan
  stage_fuzzing     # the texture loader and the timeline reader under libFuzzer
  stage_web         # the browser build in headless Chromium and under node
  stage_endurance   # the real program for two minutes

  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

main
