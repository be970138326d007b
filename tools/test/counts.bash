# The test command's counts of passed and failed results: ctest's summaries
# and single results. Sourced by tools/test.sh; writes $passed and $failed.
passed=0
failed=0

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
  if [ ! -f "$log" ]; then return; fi
  names=$(awk '/^[0-9]+\/[0-9]+ Testing: / { name = $3; skipped = 0 }
               /\[  SKIPPED \]/ { skipped = 1 }
               /^Test Passed\./ && skipped { print name; skipped = 0 }' "$log")
  if [ -z "$names" ]; then return; fi
  count=$(wc -l <<<"$names")
  echo "skipped, so counted as failed:" $names
  passed=$((passed - count))
  failed=$((failed + count))
}

# add_ctest_counts LOG: adds ctest's summary in LOG to the counts; a run
# without a summary counts as one failure.
add_ctest_counts() {
  local log=$1 summary total bad
  summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1)
  if [ -z "$summary" ]; then
    echo "ctest gave no summary" >&2
    failed=$((failed + 1))
    return
  fi
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  bad=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$summary")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}

# count_result NAME STATUS: one more result that is not a ctest test.
count_result() {
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
    echo "$1: passed"
  else
    failed=$((failed + 1))
    echo "$1: FAILED"
  fi
}
