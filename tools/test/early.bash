# The builds that nothing before them waits for (tools/test.sh names them),
# made one after another in the background while the plain build's tests
# run. Sourced by tools/test.sh; each build keeps its output in
# $work/early/NAME.log and its exit code in NAME.status.
#
# They run at the lowest priority, for the processor and the disk alike:
# the plain build's tests mostly wait on displays and sleeps, and a niced
# compiler only takes the processor they leave.
early_builds=""

# start_early_builds NAME…: build_NAME for each NAME, in that order, in the
# background.
start_early_builds() {
  mkdir -p "$work/early"
  # A process group of its own (job control on for the fork), so that an
  # interrupted run can end the whole of it.
  set -m
  (
    renice -n 19 -p "$BASHPID" >/dev/null 2>&1 || true
    ionice -c 3 -p "$BASHPID" >/dev/null 2>&1 || true
    for name in "$@"; do
      "build_$name" >"$work/early/$name.log" 2>&1
      echo $? >"$work/early/$name.status"
    done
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

# made NAME LABEL: the build NAME ready, or its failure said as `step` says
# it. With the plain build made, the build was started early and is waited
# for; without it nothing was, and build_NAME runs now.
made() {
  local name=$1 label=$2
  if [ "$built" -eq 1 ]; then
    finish_early "$name" "$label"
  else
    step "$label" "build_$name"
  fi
}
