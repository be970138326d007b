# The Windows stage: tools/windows.sh (its packages installed up front, with
# every other stage's) builds the zip, the installer and the cross-built
# program into build-windows/; the cross build's tests
# (tests/windows/CMakeLists.txt) then run under Wine through ctest, on an
# 800x600x24 screen of their own, in a fresh Wine prefix served by one
# wineserver meanwhile; then each end-to-end script of tests/windows/ in that
# prefix, with the plain build's skavo-render and probes. Each script is one
# result; a step that cannot be done is one failure. Sourced by tools/test.sh.
windows_scripts=(zip_flies zip_alt_enter zip_no_mode zip_elsewhere installer flightlog_matches record_across)

# The cross build, with the plain build's generators when there are any.
build_windows() {
  local host=""
  if [ "$built" -eq 1 ]; then host=$build; fi
  env SKAVO_HOST_BUILD="$host" SKAVO_WINDOWS_TESTS=ON bash "$root/tools/windows.sh"
}

stage_windows() {
  local windows=$root/build-windows started=$SECONDS
  local shared_server=$server shared_display=$DISPLAY script status
  echo "--- Windows"
  if ! made windows "the Windows build (tools/windows.sh)"; then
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
    if [ "$built" -eq 1 ]; then
      timeout 600 bash "$root/tests/windows/$script.sh" "$windows" "$build" "$work/windows/$script"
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
