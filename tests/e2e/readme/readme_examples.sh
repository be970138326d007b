#!/bin/bash
# The examples of the README and of every page in docs/, run as a reader
# would run them. The build is installed with the pages' own command into
# ~/.local of a scratch home; then every example block (a fenced block whose
# first line starts with "$ ") runs in an empty folder of its own with that
# bin/ on PATH, on a
# private 800x600x16 screen. Its standard output must be the block's other
# lines: "…" in a line stands for any text, a line of "…" alone for any
# lines. Its standard error must be empty. (The benchmark runs shorter: see
# below.) The manual page's examples (its .EX blocks) run the same way,
# with the package's data folder read as the one installed here; they show
# no output, so each must end with exit status 0 and print nothing on
# standard error. Last, the pages' removal commands must leave no file and
# no folder of SKAVO's own behind. A failure names the page and line.
#
#   tests/e2e/readme/readme_examples.sh BUILD_DIR OUT_DIR [CMAKE]
set -u
build=$(cd "${1:?build folder}" && pwd)
out=${2:?folder for results}
cmake=${3:-cmake}
mkdir -p "$out"
root=$(cd "$(dirname "$0")/../../.." && pwd)
manual="$root/packaging/skavo.6"
source "$(dirname "$0")/../shell_support.bash"
source "$(dirname "$0")/doc_pages.bash"
doc_pages "$root"

# A scratch checkout as the README assumes one: the build in build/.
export HOME="$work/home"
repo="$work/repo"
mkdir -p "$HOME" "$repo"
ln -s "$build" "$repo/build"
export PATH="$HOME/.local/bin:$(dirname "$cmake"):$PATH"

# fail in the command substitution ends only its subshell.
install_command=$(doc_line "$root" 'cmake --install build --prefix ~/.local') || exit 1
(cd "$repo" && eval "$install_command") >"$work/install.log" 2>&1 ||
    fail "$install_command: $(cat "$work/install.log")"

# line_matches LINE PATTERN: PATTERN with "…" standing for any text.
line_matches() {
    awk -v s="$1" -v p="$2" 'BEGIN {
        n = split(p, parts, "…")
        if (n <= 1) exit !(s == p)
        if (substr(s, 1, length(parts[1])) != parts[1]) exit 1
        pos = length(parts[1]) + 1
        for (k = 2; k < n; ++k) {
            at = index(substr(s, pos), parts[k])
            if (at == 0) exit 1
            pos += at - 1 + length(parts[k])
        }
        last = parts[n]
        exit !(length(s) - length(last) + 1 >= pos && substr(s, length(s) - length(last) + 1) == last)
    }'
}

# output_matches ACTUAL_FILE EXPECTED_FILE
output_matches() {
    local -a actual expected
    mapfile -t actual <"$1"
    mapfile -t expected <"$2"
    local i=0 j=0
    while [ "$i" -lt "${#expected[@]}" ]; do
        if [ "${expected[i]}" = "…" ]; then
            i=$((i + 1))
            if [ "$i" -eq "${#expected[@]}" ]; then return 0; fi
            while [ "$j" -lt "${#actual[@]}" ] && ! line_matches "${actual[j]}" "${expected[i]}"; do j=$((j + 1)); done
        fi
        [ "$j" -lt "${#actual[@]}" ] || return 1
        line_matches "${actual[j]}" "${expected[i]}" || return 1
        i=$((i + 1))
        j=$((j + 1))
    done
    [ "$j" -eq "${#actual[@]}" ]
}

# Every example block into $work/example.NNN, and the page and line it
# starts on into $work/example.NNN.where.
(cd "$root" && awk -v dir="$work" '
    FNR == 1 { inside = 0 }
    /^```/ { if (inside) { inside = 0; if (example) close(file) } else { inside = 1; first = 1; example = 0 } next }
    inside && first {
        first = 0
        if ($0 ~ /^\$ /) {
            example = 1
            file = sprintf("%s/example.%03d", dir, ++count)
            print FILENAME ":" FNR > (file ".where")
            close(file ".where")
        }
    }
    inside && example { print > file }
' "${pages[@]}")
examples=()
for example in "$work"/example.[0-9][0-9][0-9]; do
    [ -e "$example" ] && examples+=("$example")
done
[ "${#examples[@]}" -gt 0 ] || fail "no example in README.md or docs/*.md"

start_server 800x600x16
failures=0
for example in "${examples[@]}"; do
    name=$(basename "$example")
    first=$(sed -n 's/^\$ //p' "$example" | head -n1)
    where=$(cat "$example.where")
    sed -n 's/^\$ //p' "$example" >"$work/$name.sh"
    grep -v '^\$ ' "$example" >"$work/$name.expected"
    # The benchmark's lines are what is checked, not its figures: 5 frames a
    # scene instead of 300 keep the test short on a software renderer.
    if grep -q 'skavo-bench' "$work/$name.sh"; then
        sed -i '1i skavo-bench() { command skavo-bench --frames 5 --warmup 1 "$@"; }' "$work/$name.sh"
        sed -i 's/ frames=300 / frames=5 /' "$work/$name.expected"
    fi
    mkdir -p "$work/$name.dir"
    # The exit status is not shown on the page (skavo-texinfo's example ends
    # with 1 for its missing file); a command that fails early stops the
    # example, and its output then differs.
    (cd "$work/$name.dir" && bash -e "$work/$name.sh") >"$out/$name.out" 2>"$out/$name.err"
    if ! output_matches "$out/$name.out" "$work/$name.expected"; then
        echo "FAIL: $where: the output of '$first' is not the page's:" >&2
        diff "$work/$name.expected" "$out/$name.out" >&2
        failures=$((failures + 1))
    elif [ -s "$out/$name.err" ]; then
        echo "FAIL: $where: '$first' wrote to standard error:" >&2
        cat "$out/$name.err" >&2
        failures=$((failures + 1))
    else
        echo "ok: $where: $first"
    fi
done

# The manual page's examples, with roff's "\-" and "\e" read as "-" and "\".
awk -v dir="$work" '
    /^\.EX/ { inside = 1; file = dir "/manual." ++count; next }
    /^\.EE/ { inside = 0; close(file); next }
    inside { print > file }
' "$manual"
manual_examples=("$work"/manual.*)
[ -e "${manual_examples[0]}" ] || fail "no example in the manual page"
for example in "${manual_examples[@]}"; do
    name=$(basename "$example")
    sed -e 's/\\-/-/g' -e 's/\\e/\\/g' -e "s#/usr/share/games/skavo#$HOME/.local/share/skavo/data#g" \
        "$example" >"$work/$name.sh"
    if grep -q 'skavo-bench' "$work/$name.sh"; then
        sed -i '1i skavo-bench() { command skavo-bench --frames 5 --warmup 1 "$@"; }' "$work/$name.sh"
    fi
    first=$(head -n1 "$example")
    mkdir -p "$work/$name.dir"
    (cd "$work/$name.dir" && bash -e "$work/$name.sh") >"$out/$name.out" 2>"$out/$name.err"
    result=$?
    if [ "$result" -ne 0 ] || [ -s "$out/$name.err" ]; then
        echo "FAIL: the manual page's example '$first' ended with status $result, saying:" >&2
        cat "$out/$name.err" >&2
        failures=$((failures + 1))
    else
        echo "ok: $first (manual page)"
    fi
done
[ "$failures" -eq 0 ] ||
    fail "$failures of ${#examples[@]} examples of the pages and ${#manual_examples[@]} manual page examples fail"

# The removal: the pages' commands for ~/.local, in the scratch checkout.
doc_removal "$root" "$repo" "$work/remove.log"
echo "ok: ${#examples[@]} examples of README.md and docs/, ${#manual_examples[@]} manual page examples, install and removal"
