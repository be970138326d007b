#!/bin/bash
# The Debian package, made from this build with CPack: its control fields
# (dependencies worked out from the binaries), the layout Debian gives a
# game, lintian with no error or warning, the manual page and the software-
# centre metadata as their own checkers see them; no web address that leads
# nowhere (a placeholder's) and no file naming the build folder; then the
# package unpacked into a folder of its own and its launcher started from
# another folder: it must find its textures and draw the textured scene, and
# its benchmark must find them too.
#
#   tests/e2e/install/package.sh BUILD_DIR OUT_DIR
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/../shell_support.bash"

# ------------------------------------------------------------ the package
(cd "$work" && cpack -G DEB -B "$work/cpack" --config "$build/CPackConfig.cmake") >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(ls "$work"/cpack/skavo_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "cpack made no skavo package: $(cat "$work/cpack.log")"
cp "$deb" "$out/"
echo "package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = games ] || fail "section $(field Section), not games"
depends=$(field Depends)
echo "Depends: $depends"
for library in libc6 libsdl2-2.0-0 libpng16-16 libgl1 libstdc++6; do
    [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] || fail "the dependencies name no $library: $depends"
done

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's#^\./##' >"$work/contents"
for path in usr/games/skavo usr/lib/games/skavo/skavo usr/share/applications/skavo.desktop \
            usr/share/icons/hicolor/48x48/apps/skavo.png usr/share/icons/hicolor/128x128/apps/skavo.png \
            usr/share/man/man6/skavo.6.gz usr/share/doc/skavo/copyright usr/share/doc/skavo/changelog.gz; do
    grep -qx "$path" "$work/contents" || fail "the package has no $path"
done
for tool in skavo-record skavo-flightlog skavo-meshes skavo-texinfo skavo-bench skavo-render; do
    grep -qx "usr/games/$tool" "$work/contents" || fail "the package has no usr/games/$tool"
    grep -qx "usr/share/man/man6/$tool.6.gz" "$work/contents" || fail "no manual page for $tool"
done
textures=$(grep -c '^usr/share/games/skavo/[^/]*\.png$' "$work/contents")
[ "$textures" -eq 69 ] || fail "$textures textures under usr/share/games/skavo, not 69"
grep -q '^usr/share/metainfo/.*\.metainfo\.xml$' "$work/contents" || fail "no software-centre metadata"
stray=$(grep -v '/$' "$work/contents" |
        grep -vE '^usr/(games|lib/games/skavo|share/(games/skavo|applications|icons|man/man6|metainfo|doc/skavo))/')
[ -z "$stray" ] || fail "files outside the game's folders: $stray"

# lintian's own verdict: it fails on an error or a warning; informational
# tags are shown, not held against the package.
lintian --display-info --pedantic --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1
verdict=$?
cp "$work/lintian.log" "$out/lintian.txt"
cat "$work/lintian.log"
[ "$verdict" -eq 0 ] || fail "lintian reports errors or warnings (exit status $verdict)"

# ------------------------------------------------------------ unpacked
root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"

# The project has no public home: a Homepage field or a screenshot address
# would have to be invented, and would lead nowhere.
[ -z "$(field Homepage)" ] || fail "the package names a home page: $(field Homepage)"
addresses=$( (dpkg-deb -f "$deb"; find "$root" -type f -exec zcat -f {} +) 2>/dev/null |
             grep -aoE 'https?://[^ "<>)]*' | sort -u)
echo "web addresses in the package: ${addresses:-none}"
placeholders=$(grep -E '://([^/]*\.)?(example\.(org|com|net)|invalid|test|localhost)(/|$)' <<<"$addresses")
[ -z "$placeholders" ] || fail "the package points at placeholder addresses: $placeholders"
pointing=$(grep -rlF -- "$build" "$root")
[ -z "$pointing" ] || fail "packaged files name the build folder $build: $pointing"

page="$root/usr/share/man/man6/skavo.6.gz"
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$out/skavo.6.txt")
[ -z "$warnings" ] || fail "man warns about the manual page: $warnings"
grep -q '^EXIT STATUS' "$out/skavo.6.txt" || fail "the manual page renders without its EXIT STATUS section"
lint=$(zcat "$page" | mandoc -T lint -W warning 2>&1)
[ -z "$lint" ] || fail "mandoc finds faults in the manual page: $lint"
names=$(lexgrog "$page") || fail "lexgrog finds no NAME section: $names"
for tool in skavo skavo-record skavo-flightlog skavo-render skavo-meshes skavo-texinfo skavo-bench; do
    grep -q "\"$tool - " <<<"$names" || fail "the manual page's NAME line does not name $tool: $names"
done
[ "$(readlink -f "$root/usr/share/man/man6/skavo-bench.6.gz")" = "$(readlink -f "$page")" ] ||
    fail "skavo-bench's page does not lead to skavo.6.gz"

metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli rejects the metadata: $(cat "$work/appstream.log")"
cat "$work/appstream.log"
grep -q '<launchable type="desktop-id">skavo.desktop</launchable>' "$metainfo" ||
    fail "the metadata does not launch skavo.desktop"
desktop-file-validate "$root/usr/share/applications/skavo.desktop" || fail "the desktop entry is not valid"

# The unpacked launcher, started from an unrelated folder on a virtual
# screen: it finds the program and the textures from its own place.
mkdir -p "$work/cwd"
start_server 800x600x16
start_program "$work/cwd" "$root/usr/games/skavo"
wait_for_window
wait_for_first_frame
sleep 1
shoot unpacked
xdotool key Escape
wait_for_exit 5
[ "$status" -eq 0 ] || fail "exit code $status after Escape"
[ ! -s "$work/stderr" ] || fail "the program printed: $(cat "$work/stderr")"
# Textured, the ground at the top left and the HUD line are dark; without
# the textures they are plain grey and white blocks (mean grey about 0.46).
for region in 300x150+0+0 800x24+0+576; do
    grey=$(mean "$out/unpacked.png" "$region")
    echo "region $region: mean grey $grey"
    atLeast 0.35 "$grey" || fail "region $region looks untextured (mean grey $grey)"
done
echo "unpacked and started from elsewhere: textured, exit code 0"

# The unpacked benchmark, started where there are no textures, finds the
# package's data folder from its own place.
(cd "$work/cwd" && "$root/usr/games/skavo-bench" --frames 1 --warmup 1 --scene start) >"$work/bench.out" 2>"$work/bench.err" ||
    fail "the unpacked skavo-bench failed: $(cat "$work/bench.err")"
expected="skavo-bench: no textures in the working directory; reading them from $(readlink -f "$root/usr/share/games/skavo")"
[ "$(cat "$work/bench.err")" = "$expected" ] || fail "the unpacked skavo-bench said: $(cat "$work/bench.err")"
grep -q '^scene=start frames=1 ' "$work/bench.out" || fail "the unpacked skavo-bench drew no start scene: $(cat "$work/bench.out")"
echo "the unpacked skavo-bench read the package's data folder"
