# The test command's steps and set-up: a step with its output kept aside,
# a configured build, the install, the virtual display and the clean-up.
# Sourced by tools/test.sh; writes only under $work.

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

# build_in SOURCE_DIR BUILD_DIR [cmake options...]: configured and built.
build_in() {
  local source=$1 dir=$2
  shift 2
  cmake -S "$source" -B "$dir" "$@" && cmake --build "$dir" -j2
}

# Everything every stage needs, the Windows stage's too, up front.
install_packages() {
  step "the install (tools/setup.sh test)" bash "$root/tools/setup.sh" test
}

# A virtual 800x600x16 screen on a free display number, for the tests that
# draw; stopped on exit.
source "$root/tools/scripts/xvfb.bash"
server=""
start_display() {
  start_xvfb 800x600x16 "$work"
}

cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
  if [ -n "${early_builds:-}" ]; then kill -- "-$early_builds" 2>/dev/null; wait "$early_builds" 2>/dev/null; fi
  rm -rf "$work"
}
