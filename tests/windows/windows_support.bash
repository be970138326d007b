# Shared by the Windows end-to-end scripts: the real Windows products under
# Wine, each script on an Xvfb of its own with a wineserver of its own on it,
# in the prefix WINEPREFIX names (made fresh for the tests by tools/test.sh).
# Every script is run as
#   NAME.sh WINDOWS_BUILD LINUX_BUILD OUT_DIR
# WINDOWS_BUILD holds skavo-VERSION-win64.zip and skavo-VERSION-win64-setup.exe
# (tools/windows.sh), LINUX_BUILD the Linux build with skavo-render, its
# data and skavo-xprobe. Source it after `set -u`.
#
# What a Linux e2e script has (fail, colours, difference, the box texts …)
# comes from tests/e2e/shell_support.bash; Wine's processes end with the
# script, however it ends.

windows_build=$(cd "${1:?folder with the Windows products}" && pwd)
build=$(cd "${2:?Linux build folder}" && pwd)
out=${3:?folder for results}
mkdir -p "$out"
out=$(cd "$out" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../e2e/shell_support.bash"
source "$here/../e2e/rendered_views.bash"
source "$here/wine.bash"

# The products' name, as the cross build's packaging gives it.
product=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' "$windows_build/skavo/CPackConfig.cmake" 2>/dev/null)
[ -n "$product" ] || fail "no package name in $windows_build/skavo/CPackConfig.cmake"
zip=$windows_build/$product.zip
setup=$windows_build/$product-setup.exe

trap 'exited=$?; wine_stop_server; (exit $exited); cleanup' EXIT

[ -f "${WINEPREFIX:-}/system.reg" ] || fail "WINEPREFIX names no Wine prefix made for the tests"

# start_wine SCREEN: an Xvfb of SCREEN (WxHxD) and the prefix's wineserver
# serving it; a server left from elsewhere ends first, since Wine's desktop
# process keeps the display it was started on.
start_wine() {
    start_server "$1"
    wine_stop_server
    wine_start_server || fail "the wineserver did not start"
}

# unpack_zip [FOLDER]: the zip unpacked into $work/FOLDER ($work/zip if not
# given) as a player would; the folder that holds skavo.exe in $folder.
unpack_zip() {
    local into=$work/${1:-zip}
    [ -f "$zip" ] || fail "no $zip"
    mkdir -p "$into"
    unzip -q "$zip" -d "$into" || fail "cannot unpack $zip"
    local exe
    exe=$(find "$into" -iname skavo.exe | head -n1)
    [ -n "$exe" ] || fail "the zip has no skavo.exe"
    folder=$(dirname "$exe")
}

# start_windows_program FOLDER PROGRAM [ARGUMENT…]: PROGRAM under Wine
# started in FOLDER, as a double-click in Explorer starts it, for at most
# wine_limit seconds; output to $work/stdout and $work/stderr (Mesa reports
# GL errors there, as for the Linux scripts).
wine_limit=120
start_windows_program() {
    check_gl_errors
    (cd "$1" && shift && MESA_DEBUG=1 exec timeout -k 5 "$wine_limit" wine "$@") \
        >"$work/stdout" 2>"$work/stderr" &
    program=$!
}

# wait_for_drawn_frame SHOT: until the screen shows a drawn frame (many
# colours), then a second more, so that the frame is no longer the first
# one, whose start-up light colours are brighter; the screen then as SHOT.
wait_for_drawn_frame() {
    wait_for_first_frame
    sleep 1
    import -window root "$1" || fail "no screenshot $1"
}

# start_view_then_escape FOLDER PROGRAM SHOT LABEL: PROGRAM started in
# FOLDER shows the textured start view (photographed as SHOT), and Escape
# ends it with exit code 0.
start_view_then_escape() {
    start_windows_program "$1" "$2"
    wait_for_window
    # No window manager: the keyboard follows the pointer.
    xdotool mousemove 400 300
    wait_for_drawn_frame "$3"
    box=800x600+0+0
    check_start_view "$3" "$4"
    xdotool key Escape
    wait_for_exit 10
    echo "$4: exit code $status after Escape, in $elapsed_ms ms"
    [ "$status" -eq 0 ] || problem "$4: exit code $status after Escape"
}

# pe_subsystem FILE: the subsystem field of a Windows program's header: 2
# for a GUI program (no console opens), 3 for a console one.
pe_subsystem() {
    local offset
    offset=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    od -An -tu2 -j$((offset + 24 + 68)) -N2 "$1" | tr -d ' '
}

# The window titles and texts Wine gives its windows, in order, as its
# trace of them (WINEDEBUG=+win) in $work/stderr records them.
window_texts() {
    sed -n 's/.*:set_window_text L"\(.*\)"$/\1/p' "$work/stderr"
}

# missing_dlls PROGRAM: the DLLs PROGRAM loads, and those they load in turn,
# found neither in its own folder nor among Windows' own (the prefix's
# system32); one a line.
missing_dlls() {
    local dir queue=("$1") seen=" " file dll found
    dir=$(dirname "$1")
    while [ ${#queue[@]} -gt 0 ]; do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
            case "$seen" in *" ${dll,,} "*) continue ;; esac
            seen="$seen${dll,,} "
            found=$(find "$dir" -maxdepth 1 -iname "$dll" | head -n1)
            if [ -n "$found" ]; then
                queue+=("$found")
            elif [ -z "$(find "$WINEPREFIX/drive_c/windows/system32" -maxdepth 1 -iname "$dll" | head -n1)" ]; then
                echo "$dll"
            fi
        done
    done
}

# click_ok INDEX: box INDEX (from 0), SDL's box captioned SKAVO, dismissed
# with a click on its OK button; the first one photographed as
# $out/first-box.png. The point clicked, 56 pixels left of the box's right
# edge and 20 above its bottom, lies on OK in both of SDL's layouts: Wine's
# task dialog (OK across the bottom) and SDL's own dialog (OK at the bottom
# right, 88x26, 12 from the edges).
click_ok() {
    local index=$1 line="" width=0 height=0 x y
    # A box is made small and then laid out: its final size is awaited.
    for _ in $(seq 100); do
        line=$(xwininfo -root -tree | grep -E '^ +0x[0-9a-f]+ "SKAVO"' | head -n1)
        if [ -n "$line" ]; then
            read -r width height x y < <(sed -E 's/.* ([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+) .*/\1 \2 \3 \4/' <<<"$line")
            [ "$width" -ge 150 ] && [ "$height" -ge 50 ] && break
        fi
        sleep 0.05
    done
    [ -n "$line" ] || fail "no window for box $((index + 1))"
    sleep 0.3
    [ "$width" -lt 1024 ] || fail "box $((index + 1)) is a full-screen window: $line"
    [ "$index" -ne 0 ] || import -window root "$out/first-box.png"
    xdotool mousemove $((x + width - 56)) $((y + height - 20)) click 1
}
