#!/bin/bash
# The installer under Wine on an 800x600x24 Xvfb:
#  - it installs silently (/S) with exit code 0, under Program Files, with an
#    entry in the installed-programs list and a Start-menu shortcut;
#  - the shortcut starts skavo.exe in the folder of its textures: its
#    working folder is the installed program's own, and started as the
#    shortcut says the program shows its start view; Escape ends it with exit
#    code 0;
#  - the uninstaller, silent too, leaves nothing behind: the same files under
#    drive_c (the temporary folders aside, where an uninstaller runs from)
#    and nothing in the registry about SKAVO that was not there before.
set -u
source "$(dirname "$0")/windows_support.bash" "$@"

# drive_files: every file and folder under drive_c but the temporary ones.
drive_files() {
    (cd "$WINEPREFIX/drive_c" && find . | grep -v -i -e '/temp/' -e '/temp$' | sort)
}
# registry_about_skavo: the registry's lines that name SKAVO, as the
# wineserver has written them out (it does so when it ends); key headers
# without their time stamps.
registry_about_skavo() {
    wine_stop_server
    grep -h -i skavo "$WINEPREFIX"/*.reg | sed -E 's/^(\[.*\]) [0-9]+$/\1/' | sort
    wine_start_server >/dev/null 2>&1
}

[ -f "$setup" ] || fail "no $setup"
start_wine 800x600x24
drive_files >"$work/files-before"
registry_about_skavo >"$work/registry-before"

timeout 180 wine "$setup" /S >"$work/setup.log" 2>&1
status=$?
echo "installer exit code $status"
[ "$status" -eq 0 ] || fail "the silent installer ended with $status: $(tail -n 5 "$work/setup.log")"

installed=$(find "$WINEPREFIX/drive_c/Program Files" -iname skavo.exe 2>/dev/null | head -n1)
[ -n "$installed" ] || fail "no skavo.exe under Program Files"
echo "installed: ${installed#"$WINEPREFIX/"}"
entry=$(timeout 60 wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
        grep -i 'DisplayName.*SKAVO')
[ -n "$entry" ] || problem "no SKAVO in the installed-programs list"
uninstaller=$(timeout 60 wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
              grep -i -A20 'DisplayName.*SKAVO' | sed -n 's/.*UninstallString[[:space:]]*REG_[A-Z_]*[[:space:]]*//p' |
              head -n1 | tr -d '\r"')

shortcut=""
while IFS= read -r -d '' link; do
    python3 "$here/shortcut_folder.py" "$link" >"$work/link" || continue
    if grep -qi 'skavo\.exe$' <(sed -n 2p "$work/link"); then shortcut=$link; break; fi
done < <(find "$WINEPREFIX/drive_c" -ipath '*start menu*' -iname '*.lnk' -print0)
[ -n "$shortcut" ] || fail "no Start-menu shortcut to skavo.exe"
echo "shortcut: ${shortcut#"$WINEPREFIX/"}"
link_folder=$(sed -n 1p "$work/link")
unix_folder=""
echo "its working folder: $link_folder"
if [ -z "$link_folder" ]; then
    problem "the shortcut has no working folder: the program would start wherever the menu starts it"
else
    unix_folder=$(timeout 60 winepath -u "$link_folder" 2>/dev/null)
    [ "$(cd "$unix_folder" 2>/dev/null && pwd -P)" = "$(cd "$(dirname "$installed")" && pwd -P)" ] ||
        problem "the shortcut's working folder $link_folder is not the installed program's folder"
fi

# Started as the shortcut starts it: its program in its working folder
# (Wine's start.exe does not wait for a program started through a
# shortcut, so the script reads the shortcut and does the same itself).
# Without a working folder it starts elsewhere, as the Start menu would.
render_references
link_target=$(sed -n 2p "$work/link")
start_folder=${unix_folder:-$work}
start_view_then_escape "$start_folder" "$link_target" "$out/start.png" "installed, from its shortcut"

[ -n "$uninstaller" ] || fail "the installed-programs entry names no uninstaller"
echo "uninstaller: $uninstaller"
timeout 120 wine "$uninstaller" /S >"$work/uninstall.log" 2>&1 || problem "the uninstaller failed: $(tail -n 5 "$work/uninstall.log")"
# The uninstaller goes on in a copy of itself in the temporary folder.
for _ in $(seq 600); do
    [ ! -e "$(dirname "$installed")" ] && break
    sleep 0.1
done
sleep 1
left=$(drive_files | diff "$work/files-before" - | grep '^[<>]')
[ -z "$left" ] || problem "the uninstalled prefix differs in its files: $(head -n 20 <<<"$left")"
left=$(registry_about_skavo | diff "$work/registry-before" - | grep '^[<>]')
[ -z "$left" ] || problem "the registry differs about SKAVO after the uninstall: $(head -n 20 <<<"$left")"
check_gl_errors
finish
