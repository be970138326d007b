#!/bin/bash
# The zip's skavo.exe started outside its folder, under Wine on an
# 800x600x24 Xvfb: in System32, as "Run as administrator" starts a program,
# where none of its textures are. It reads them from its own folder instead,
# unpacked in a folder of plain letters and in one whose name has letters
# beyond ASCII (the "ë" of C:\Users\Zoë), which Windows' C library takes
# in the ANSI code page, not in the UTF-8 that SDL names the folder in:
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

# Wine reads the Unix file names in the locale's character set, and the
# folder is named in UTF-8.
export LC_ALL=C.UTF-8
start_wine 800x600x24
render_references

# Windows' own name for System32, as the program sees it.
system32="$WINEPREFIX/drive_c/windows/system32"
started=$(cd "$system32" && wine cmd /c cd | tr -d '\r')
[ -n "$started" ] || fail "cmd names no working folder in System32"
# The program writes folder names in the ANSI code page; read as UTF-8 here.
code_page=$(sed -n 's/^"ACP"="\([0-9]*\)"/\1/p' "$WINEPREFIX/system.reg" | head -n1)
case $code_page in
"" | 65001) code_page=UTF-8 ;;
*) code_page=CP$code_page ;;
esac

# start_in_system32 LABEL SHOT: skavo.exe of $folder started in System32,
# its start view as SHOT, ended with Escape.
start_in_system32() {
    local label=$1 shot=$2 own said expected
    own=$(winepath -w "$folder" 2>/dev/null | tr -d '\r')
    start_view_then_escape "$system32" "$folder/skavo.exe" "$shot" "$label"
    check_gl_errors
    said=$(grep -a '^SKAVO:' "$work/stderr" | tr -d '\r' | iconv -f "$code_page" -t UTF-8)
    expected="SKAVO: none of its 69 textures are in $started, the folder it was started in; reading them from $own"
    echo "$label: standard error: $said"
    [ "$said" = "$expected" ] || problem "$label: standard error says '$said', not '$expected'"
}

unpack_zip "Zoë Ünal/zip"
start_in_system32 "unpacked under 'Zoë Ünal', started in System32" "$out/start-non-ascii.png"
unpack_zip
start_in_system32 "started in System32" "$out/start.png"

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
