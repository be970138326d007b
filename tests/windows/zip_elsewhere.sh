#!/bin/bash
# The zip's skavo.exe started outside its folder, under Wine on an
# 800x600x24 Xvfb: in System32, as "Run as administrator" starts a program,
# where none of its textures are. It reads them from its own folder instead:
#  - the start view is skavo-render's textured frame of the start at rest,
#    not the grey world drawn without textures;
#  - standard error, handed on by Wine, says once which folder it used;
#  - Escape ends it with exit code 0.
# Then --help and --version, typed to cmd with its output handed on to a
# pipe, print there, each ending with exit code 0; and --version typed in a
# console window of its own (wineconsole) prints into that console, as
# skavo-console-text, run there next, reads it back. Wine hands a GUI
# program its parent's console even unattached, which Windows does not, so
# this shows the answer arriving but not that the program attached itself.
set -u
source "$(dirname "$0")/windows_support.bash" "$@"

start_wine 800x600x24
unpack_zip
render_references

# Windows' own names for the two folders, as the program sees them.
system32="$WINEPREFIX/drive_c/windows/system32"
started=$(cd "$system32" && wine cmd /c cd | tr -d '\r')
[ -n "$started" ] || fail "cmd names no working folder in System32"
own=$(winepath -w "$folder" 2>/dev/null | tr -d '\r')

start_windows_program "$system32" "$folder/skavo.exe"
wait_for_window
# No window manager: the keyboard follows the pointer.
xdotool mousemove 400 300
wait_for_drawn_frame "$out/start.png"
box=800x600+0+0
check_start_view "$out/start.png" "started in System32"
xdotool key Escape
wait_for_exit 10
echo "exit code $status after Escape, in $elapsed_ms ms"
[ "$status" -eq 0 ] || problem "exit code $status after Escape"
check_gl_errors

said=$(grep -a '^SKAVO:' "$work/stderr" | tr -d '\r')
expected="SKAVO: none of its 69 textures are in $started, the folder it was started in; reading them from $own"
echo "standard error: $said"
[ "$said" = "$expected" ] || problem "standard error says '$said', not '$expected'"

version=$(sed -n 's/^project(skavo VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
exe=$(winepath -w "$folder/skavo.exe" 2>/dev/null | tr -d '\r')
for argument in --version --help; do
    (cd "$work" && timeout 60 wine cmd /c "$exe" "$argument") >"$work/answer" 2>"$work/answer.err"
    answered=$?
    first=$(head -n1 "$work/answer" | tr -d '\r')
    echo "cmd /c skavo.exe $argument: exit code $answered, first line '$first'"
    [ "$answered" -eq 0 ] || problem "skavo.exe $argument: exit code $answered"
    case $argument in
    --version) [ "$first" = "skavo $version" ] || problem "skavo.exe --version printed '$(cat "$work/answer")'" ;;
    --help) [ "$first" = "usage: skavo [--help | --version]" ] || problem "skavo.exe --help printed '$(cat "$work/answer")'" ;;
    esac
done
reader=$windows_build/skavo/tests/windows/skavo-console-text.exe
[ -f "$reader" ] || fail "no $reader: the cross build's tests were not built"
console_file="$work/console.txt"
(cd "$work" && timeout 60 wine wineconsole cmd /c \
    "$exe --version & $(winepath -w "$reader" 2>/dev/null | tr -d '\r') $(winepath -w "$console_file" 2>/dev/null | tr -d '\r')") \
    >"$work/console.out" 2>&1
shown=$(tr -d '\r' <"$console_file" 2>/dev/null | grep -v '^$')
echo "typed in a console: it shows '$shown'"
[ "$shown" = "skavo $version" ] || problem "skavo.exe --version typed in a console showed '$shown' there"
finish
