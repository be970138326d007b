#!/bin/bash
# The program's command line on a player's desktop (a real X server at
# 1024x768 with an 800x600 mode): --help and --version print on standard
# output and end with exit code 0 at once, without a window and without the
# screen's mode ever changing; so they do with no display at all. Any other
# argument is ignored: the program flies as ever. Started where none or
# only some of its textures are (a stray file named like one, say), it reads
# them from its data folder, found from its own place, when that holds all
# of them, and says which. A copy of it with no data folder beside it flies
# without the missing ones and says so in one line on standard error: how
# many, which folder, how to start it; one beside a data folder that lacks
# some names that folder.
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
source "$(dirname "$0")/shell_support.bash"
source "$(dirname "$0")/desktop_support.bash"

version=$(sed -n 's/^project(skavo VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"

# answers LABEL ARGUMENT: the program started with ARGUMENT ends within 5 s
# with exit code 0, its answer on standard output and nothing on standard
# error; with a display, no window is shown and the mode stays 1024x768
# while it runs.
answers() {
    local label=$1 argument=$2 modes="" windows=""
    start_program "$work" "$build/skavo" "$argument"
    for _ in $(seq $(( 100 * slowdown ))); do
        kill -0 "$program" 2>/dev/null || break
        if [ -n "${DISPLAY:-}" ]; then
            modes+="$(current_mode) "
            windows+=$(xdotool search --name '^SKAVO$' 2>/dev/null)
        fi
        sleep 0.05
    done
    wait_for_exit 1
    echo "$label $argument: exit code $status in $elapsed_ms ms; modes seen: ${modes:-none}"
    [ "$status" -eq 0 ] || fail "$label $argument: exit code $status"
    [ ! -s "$work/stderr" ] || fail "$label $argument: standard error says $(cat "$work/stderr")"
    [ -z "$windows" ] || fail "$label $argument: a window was made"
    [ -z "$(tr ' ' '\n' <<<"$modes" | grep -v -x -e 1024x768 -e '')" ] ||
        fail "$label $argument: the screen changed mode: $modes"
    case $argument in
    --help) [ "$(head -n1 "$work/stdout")" = "usage: skavo [--help | --version]" ] ||
                fail "$label --help printed: $(cat "$work/stdout")" ;;
    --version) [ "$(cat "$work/stdout")" = "skavo $version" ] ||
                fail "$label --version printed: $(cat "$work/stdout")" ;;
    esac
}

(unset DISPLAY WAYLAND_DISPLAY; answers "no display:" --help; answers "no display:" --version) || exit 1

start_desktop with
[ "$(current_mode)" = 1024x768 ] || fail "the desktop starts in mode $(current_mode), not 1024x768"
answers "desktop:" --help
answers "desktop:" --version
answers "desktop:" -h

# flies FOLDER ARGUMENT...: started in FOLDER, it (the program named by
# $skavo) takes the screen, draws and ends on Escape with exit code 0 and
# the desktop's mode back.
skavo=$build/skavo
flies() {
    local folder=$1
    shift
    start_program "$folder" "$skavo" "$@"
    wait_for_window
    wait_for_mode 800x600 10 || fail "the screen never changed to 800x600 (it shows $(current_mode))"
    wait_for_first_frame
    xdotool key Escape
    wait_for_exit 10
    [ "$status" -eq 0 ] || fail "exit code $status after Escape"
    wait_for_mode 1024x768 5 || fail "the desktop's mode did not come back: $(current_mode)"
    [ ! -s "$work/stdout" ] || fail "standard output says $(cat "$work/stdout")"
}

flies "$build/data" --fly --version-not
[ ! -s "$work/stderr" ] || fail "with unknown arguments, standard error says $(cat "$work/stderr")"
echo "unknown arguments ignored: flew, exit code 0"

# says_missing COUNT FOLDER: standard error is the one line for COUNT
# textures missing from FOLDER.
says_missing() {
    local expected="SKAVO: $1 of its 69 textures could not be loaded from $2, the folder it was started in; start it with the launcher, skavo, or in its data folder"
    [ "$(cat "$work/stderr")" = "$expected" ] ||
        fail "started in $2, standard error says: $(cat "$work/stderr")"
    echo "started in $2: $(cat "$work/stderr")"
}

empty="$work/empty folder"
mkdir -p "$empty"
flies "$empty"
expected="SKAVO: none of its 69 textures are in $empty, the folder it was started in; reading them from $build/data"
[ "$(cat "$work/stderr")" = "$expected" ] || fail "started in $empty, standard error says: $(cat "$work/stderr")"
echo "started in $empty: $(cat "$work/stderr")"

mkdir -p "$work/alone"
cp "$build/skavo" "$work/alone/skavo"
skavo=$work/alone/skavo
flies "$empty"
says_missing 69 "$empty"
skavo=$build/skavo

# says_exactly LABEL TEXT: standard error is TEXT.
says_exactly() {
    [ "$(cat "$work/stderr")" = "$2" ] || fail "$1: standard error says: $(cat "$work/stderr")"
    echo "$1: $(cat "$work/stderr")"
}

# A copy beside a data folder that lacks two textures, started where there
# are none: it reads them from that folder and names it for the two.
partial="$work/partial"
mkdir -p "$partial/data"
cp "$build/skavo" "$partial/skavo"
ln -s "$build"/data/*.png "$partial/data/"
rm "$partial/data/terrain_1024c.png" "$partial/data/txt-65.png"
skavo=$partial/skavo
flies "$empty"
says_exactly "a data folder that lacks some" "SKAVO: none of its 69 textures are in $empty, the folder it was started in; reading them from $partial/data
SKAVO: 2 of its 69 textures could not be loaded from $partial/data, its data folder, which lacks them"
skavo=$build/skavo

# Where only some are, the data folder that holds all 69 is read instead;
# the lone copy, which has none, flies without the missing ones.
some="$work/some"
mkdir -p "$some"
ln -s "$build"/data/*.png "$some/"
rm "$some/terrain_1024c.png" "$some/txt-65.png" "$some/logo.png"
flies "$some"
says_exactly "started where only some are" "SKAVO: $some, the folder it was started in, holds only 66 of its 69 textures; reading them from $build/data"
skavo=$work/alone/skavo
flies "$some"
says_missing 3 "$some"
skavo=$build/skavo

# A stray picture that happens to be called logo.png is not SKAVO's logo.
stray="$work/stray"
mkdir -p "$stray"
cp "$(dirname "$0")/../data/pngsuite/basn2c08.png" "$stray/logo.png"
flies "$stray"
says_exactly "a stray logo.png" "SKAVO: $stray, the folder it was started in, holds only 1 of its 69 textures; reading them from $build/data"
