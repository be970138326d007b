#!/bin/bash
# A first-time user on a fresh copy of the repository: the README's demo
# command (which builds only the program, and here, with no display, flies
# it on a screen of its own and prints its exit code), then the install
# command for ~/.local and the removal commands, from whichever page of the
# README and docs/ holds them. The install must succeed and put the
# launcher, the tools and the textures in place; the removal must leave no
# file and no folder of SKAVO's own behind.
#
# The copy is configured before the demo command with the tests left out:
# they are not installed, and building them would only double the time.
#
#   tests/e2e/install/after_demo.sh SOURCE_DIR OUT_DIR
set -u
source_dir=$(cd "${1:?source folder}" && pwd)
out=${2:?folder for results}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
readme="$source_dir/README.md"
source "$(dirname "$0")/../readme/doc_pages.bash"
doc_pages "$source_dir"

# The fresh copy: the files of the checkout as they stand (committed or not),
# without any build folder.
clone="$work/skavo"
mkdir -p "$clone"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # A tracked file deleted in the checkout is not copied, as in a commit of it.
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 cp --parents -t "$clone" 2>/dev/null)
else
    tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$clone" -xf - ||
        fail "cannot copy the source tree"
fi
[ -f "$clone/tools/demo.sh" ] || fail "the copy has no tools/demo.sh"
cmake -S "$clone" -B "$clone/build" -DSKAVO_TESTS=OFF >"$work/configure.log" 2>&1 ||
    fail "configuring the copy failed: $(tail -n 20 "$work/configure.log")"

# The demo command, as the README gives it, with no display.
demo=$(grep -m1 -x 'bash tools/demo.sh' "$readme") || fail "the README has no line 'bash tools/demo.sh'"
(cd "$clone" && env -u DISPLAY -u WAYLAND_DISPLAY bash -c "$demo") >"$out/demo.log" 2>&1 ||
    fail "the demo command failed: $(tail -n 20 "$out/demo.log")"
grep -qx 'SKAVO exited with code 0' "$out/demo.log" || fail "the demo did not end with code 0: $(tail -n 5 "$out/demo.log")"
echo "demo: $(tail -n 1 "$out/demo.log")"

export HOME="$work/home"
mkdir -p "$HOME"
# fail in the command substitution ends only its subshell.
install_command=$(doc_line "$source_dir" 'cmake --install build --prefix ~/.local') || exit 1
echo "install: $install_command"
(cd "$clone" && eval "$install_command") >"$out/install.log" 2>&1 ||
    fail "'$install_command' failed after the demo: $(grep -v '^-- \|^\[' "$out/install.log" | tail -n 20)"
for file in bin/skavo libexec/skavo/skavo bin/skavo-record bin/skavo-flightlog bin/skavo-meshes bin/skavo-texinfo bin/skavo-bench bin/skavo-render; do
    [ -x "$HOME/.local/$file" ] || fail "the install put no $file"
done
count=$(ls "$HOME"/.local/share/skavo/data/*.png 2>/dev/null | wc -l)
[ "$count" -eq 69 ] || fail "$count textures installed, not 69"

doc_removal "$source_dir" "$clone" "$out/remove.log"
echo "installed after the demo command and removed again"
