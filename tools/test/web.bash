# The browser stage: tools/web.sh builds SKAVO for the browser into
# build-web/ (early, in the background, with the plain build's generators);
# tests/web/stage.sh then runs every browser test, in headless Chromium and
# under node, each one result. Sourced by tools/test.sh.

build_web() {
  env SKAVO_HOST_BUILD="$build" bash "$root/tools/web.sh"
}

stage_web() {
  local started=$SECONDS status results bad
  echo "--- Browser"
  if [ "$built" -ne 1 ]; then
    count_result "browser (no native build to compare with)" 1
    return
  fi
  if ! made web "the browser build (tools/web.sh)"; then
    count_result "browser build" 1
    return
  fi
  bash "$root/tests/web/stage.sh" "$build" 2>&1 | tee "$work/web.log"
  status=${PIPESTATUS[0]}
  results=$(grep -cE '^[a-z_]+: (passed|FAILED)' "$work/web.log")
  bad=$(grep -cE '^[a-z_]+: FAILED' "$work/web.log")
  passed=$((passed + results - bad))
  failed=$((failed + bad))
  # A stage that failed without naming a test still counts once.
  if [ "$status" -ne 0 ] && [ "$bad" -eq 0 ]; then count_result "browser stage" 1; fi
  echo "Browser stage: $((SECONDS - started)) s"
}
