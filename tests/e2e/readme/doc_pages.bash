# What the tests read from the documentation: the README and every page of
# docs/. A command the tests run must be written on exactly one line of all
# of them, so a fact moved from one page to another is still found, and one
# written twice is caught. Source it after defining fail.

# doc_pages ROOT: the pages, as paths relative to ROOT, into the array `pages`.
doc_pages() {
    local page
    pages=(README.md)
    for page in "$1"/docs/*.md; do
        [ -e "$page" ] && pages+=("docs/$(basename "$page")")
    done
}

# doc_line ROOT PATTERN: the one line of the pages that holds PATTERN, with
# the trailing comment cut off.
doc_line() {
    local found count
    found=$(cd "$1" && grep -H -n -F -- "$2" "${pages[@]}")
    count=$(printf '%s' "$found" | grep -c .)
    [ "$count" -ne 0 ] || fail "no line of README.md or docs/*.md holds '$2'"
    [ "$count" -eq 1 ] || fail "$count lines hold '$2', not one: $(cut -d: -f1,2 <<<"$found" | tr '\n' ' ')"
    sed -e 's/^[^:]*:[0-9]*://' -e 's/[[:space:]]*#.*//' <<<"$found"
}

# doc_removal ROOT CHECKOUT LOG: runs the removal commands for ~/.local (the
# first sh block after the one line that begins "To remove") in CHECKOUT,
# output in LOG, and fails unless they ran and left no file and no folder of
# SKAVO's under $HOME/.local.
doc_removal() {
    local root=$1 checkout=$2 log=$3 where removal left
    where=$(cd "$root" && grep -H -n '^To remove' "${pages[@]}")
    [ "$(printf '%s' "$where" | grep -c .)" -eq 1 ] ||
        fail "not exactly one line of README.md and docs/*.md begins with 'To remove': ${where:-none}"
    removal=$(awk -v from="$(cut -d: -f2 <<<"$where")" \
        'FNR >= from && /^```sh/ { inside = 1; next } inside && /^```/ { exit } inside' "$root/${where%%:*}")
    [ -n "$removal" ] || fail "no removal commands after ${where%:*}"
    (cd "$checkout" && bash -e -c "$removal") >"$log" 2>&1 || fail "the removal (${where%:*}) failed: $(cat "$log")"
    left=$(find "$HOME/.local" -type f)
    [ -z "$left" ] || fail "the removal left files: $left"
    left=$(find "$HOME/.local" -path '*skavo*')
    [ -z "$left" ] || fail "the removal left folders: $left"
}
