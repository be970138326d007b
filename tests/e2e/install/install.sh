#!/bin/bash
# `cmake --install` into a fresh prefix puts the launcher, the program, the
# 69 textures, the desktop entry and the icons where a desktop looks for
# them; no installed file names the build folder or the source folder. The prefix is then moved,
# and the desktop entry's command, found on PATH through a symbolic link, is
# started from an unrelated working directory: it must find its textures
# (the picture is compared with what the program draws without them, which
# it says in one line) and end with exit code 0 on Escape. The moved
# benchmark, started there too, reads the moved data folder.
#
#   tests/e2e/install/install.sh BUILD_DIR OUT_DIR [CMAKE]
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
cmake=${3:-cmake}
mkdir -p "$out"
source "$(dirname "$0")/../shell_support.bash"

prefix="$work/prefix"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"

# ------------------------------------------------------------ the files
# An installed file that names the build folder (a compiled-in path, debug
# information) breaks, or reads stale files, once that folder is gone; one
# that names the source folder depends on where it was built, which
# reproducible builds forbid. A sanitized build is only tested, never
# installed for use: its sanitizers record the path of each source file
# their checks lie in, which GCC does not shorten.
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
[ -d "$source_dir" ] || fail "the build's cache names no source folder"
source_dir=$(cd "$source_dir" && pwd)
sanitized=""
if grep -qs '^SKAVO_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then sanitized=yes; fi
# naming FOLDER ALLOWED: the installed files that name FOLDER other than in
# a path under ALLOWED (none when ALLOWED is empty).
naming() {
    grep -rlaF -- "$1" "$prefix" | while read -r file; do
        if [ -z "$2" ] || strings -a "$file" | grep -F -- "$1" | grep -qvF -- "$2"; then echo "$file"; fi
    done
}
pointing=$(naming "$build" "${sanitized:+$build/generated/}")
[ -z "$pointing" ] || fail "installed files name the build folder $build: $pointing"
if [ -z "$sanitized" ]; then
    pointing=$(naming "$source_dir/" "")
    [ -z "$pointing" ] || fail "installed files name the source folder $source_dir: $pointing"
fi

for file in bin/skavo libexec/skavo/skavo bin/skavo-record bin/skavo-flightlog bin/skavo-meshes bin/skavo-texinfo bin/skavo-bench; do
    [ -f "$prefix/$file" ] && [ -x "$prefix/$file" ] || fail "$file is missing or not executable"
done

# The data folder holds exactly the build's textures, byte for byte.
data="$prefix/share/skavo/data"
[ -d "$data" ] || fail "no data folder share/skavo/data"
built=$(cd "$build/data" && ls)
installed=$(cd "$data" && ls)
[ "$built" = "$installed" ] || fail "the data folder holds other files than the build's: $installed"
count=$(ls "$data"/*.png | wc -l)
[ "$count" -eq 69 ] || fail "$count textures installed, not 69"
for file in "$build"/data/*.png; do
    cmp -s "$file" "$data/$(basename "$file")" || fail "$(basename "$file") differs from the build's"
done

for size in 48 128; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/skavo.png"
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    shape=$(identify -format '%m %w %h' "$icon") || fail "the ${size}x${size} icon is not an image"
    [ "$shape" = "PNG $size $size" ] || fail "the ${size}x${size} icon is $shape"
    # A rounded badge: clear in the corners, opaque in the middle.
    alpha=$(convert "$icon" -format '%[fx:p{0,0}.a] %[fx:p{w/2,h/2}.a]' info:)
    [ "$alpha" = "0 1" ] || fail "the ${size}x${size} icon's corner and centre alpha are $alpha, not 0 1"
done

entry="$prefix/share/applications/skavo.desktop"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" >"$work/validate.log" 2>&1 || fail "the desktop entry is not valid: $(cat "$work/validate.log")"
[ ! -s "$work/validate.log" ] || fail "the desktop entry draws remarks: $(cat "$work/validate.log")"
grep -qx 'Icon=skavo' "$entry" || fail "the desktop entry does not name the skavo icon"
command=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$command" ] || fail "the desktop entry has no Exec line"

# ------------------------------------------------------------ moved and started
# On PATH through a symbolic link, as when a folder on PATH links to a
# launcher installed elsewhere.
moved="$work/elsewhere/skavo"
mkdir -p "$work/elsewhere" "$work/cwd" "$work/links"
mv "$prefix" "$moved"
ln -s ../elsewhere/skavo/bin/skavo "$work/links/skavo"
export PATH="$work/links:$PATH"
launcher=$(command -v "${command%% *}") || fail "the desktop entry's command $command is not found on PATH"
[ "$(readlink -f "$launcher")" = "$(readlink -f "$moved/bin/skavo")" ] ||
    fail "the desktop entry starts $launcher, not the installed launcher"

start_server 800x600x16

# run NAME STDERR COMMAND…: started in the empty folder, photographed,
# closed with Escape; it must end with exit code 0, print nothing on standard
# output and STDERR on standard error.
run() {
    local name=$1 expected=$2
    shift 2
    start_program "$work/cwd" "$@"
    wait_for_window
    wait_for_first_frame
    shoot "$name"
    xdotool key Escape
    wait_for_exit 5
    [ "$status" -eq 0 ] || fail "$name: exit code $status after Escape"
    [ ! -s "$work/stdout" ] || fail "$name printed: $(cat "$work/stdout")"
    [ "$(cat "$work/stderr")" = "$expected" ] || fail "$name said on standard error: $(cat "$work/stderr")"
}

# A copy of the program alone, started where there are no textures, finds
# no data folder either: every surface untextured, and it says so. The
# installed program itself, started there, reads the data folder it finds
# from its own place, and says which; the launcher starts it in that folder.
cwd=$(readlink -f "$work/cwd")
mkdir -p "$work/alone"
cp "$moved/libexec/skavo/skavo" "$work/alone/skavo"
run missing "SKAVO: 69 of its 69 textures could not be loaded from $cwd, the folder it was started in; start it with the launcher, skavo, or in its data folder" \
    "$work/alone/skavo"
run direct "SKAVO: none of its 69 textures are in $cwd, the folder it was started in; reading them from $(readlink -f "$moved/share/skavo/data")" \
    "$moved/libexec/skavo/skavo"
run launched "" $command
# The recording tool is the program too, installed beside the other tools:
# it finds the same data folder from its own place, and its recording is
# whole.
run recorded "SKAVO: none of its 69 textures are in $cwd, the folder it was started in; reading them from $(readlink -f "$moved/share/skavo/data")" \
    "$moved/bin/skavo-record" "$work/flight.rec"
gzip -dc "$work/flight.rec" | tail -n 1 | grep -q '^complete ' || fail "the installed skavo-record left no whole recording"

# The ground at the top left and the HUD line at the bottom: untextured,
# the ground is plain grey and each HUD character a white block; textured,
# both are dark.
for shot in launched direct recorded; do
    for region in 300x150+0+0 800x24+0+576; do
        without=$(mean "$out/missing.png" "$region")
        with=$(mean "$out/$shot.png" "$region")
        echo "region $region: mean grey $with $shot, $without without textures"
        awk -v a="$with" -v b="$without" 'BEGIN { exit !(a < 0.5 * b) }' ||
            fail "$shot: region $region looks untextured: mean grey $with against $without without textures"
    done
done
echo "installed, moved and started from elsewhere, by the launcher, directly and recorded: textured, exit code 0"

# The moved benchmark, started where there are no textures, finds the moved
# data folder from its own place, as the launcher does.
(cd "$work/cwd" && "$moved/bin/skavo-bench" --frames 1 --warmup 1 --scene start) >"$work/bench.out" 2>"$work/bench.err" ||
    fail "the moved skavo-bench failed: $(cat "$work/bench.err")"
expected="skavo-bench: no textures in the working directory; reading them from $(readlink -f "$moved/share/skavo/data")"
[ "$(cat "$work/bench.err")" = "$expected" ] || fail "the moved skavo-bench said: $(cat "$work/bench.err")"
grep -q '^scene=start frames=1 ' "$work/bench.out" || fail "the moved skavo-bench drew no start scene: $(cat "$work/bench.out")"
echo "the moved skavo-bench read the moved data folder"
