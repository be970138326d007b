#!/usr/bin/env bash
# Installs what is missing, builds SKAVO with its tests and runs them all on
# a virtual display of its own. Ends with the line "N passed, N failed" and
# exits non-zero when anything failed. Each stage is one function, so that
# further stages (sanitizer build, fuzzing, endurance) slot into main.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
work=$(mktemp -d)
server=""
passed=0
failed=0

cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

install() {
  bash "$root/tools/setup.sh"
}

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" "$@" >/dev/null && cmake --build "$dir" -j2
}

# A virtual 800x600x16 screen on a free display number, for the tests that
# draw; stopped on exit.
start_display() {
  Xvfb -displayfd 5 -screen 0 800x600x16 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
  server=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
}

# run_ctest BUILD_DIR: every test of that build; adds to the counts.
run_ctest() {
  local dir=$1 log="$work/ctest.log"
  ctest --test-dir "$dir" --output-on-failure 2>&1 | tee "$log"
  local summary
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

main() {
  if ! install; then
    echo "0 passed, 1 failed"
    return 1
  fi
  if ! configure_and_build "$build"; then
    echo "the build failed" >&2
    echo "0 passed, 1 failed"
    return 1
  fi
  if ! start_display; then
    echo "0 passed, 1 failed"
    return 1
  fi
  run_ctest "$build"

  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

main
