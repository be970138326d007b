# The endurance stage: the real program flown for two minutes
# (tests/e2e/endurance/endurance.sh), one result. Sourced by tools/test.sh.
endurance_seconds=120

stage_endurance() {
  if [ "$built" -eq 1 ]; then
    bash "$root/tests/e2e/endurance/endurance.sh" "$endurance_seconds" "$build"
    count_result "endurance ($endurance_seconds s)" $?
  else
    count_result "endurance (no program)" 1
  fi
}
