# readme_removal README CHECKOUT LOG: runs the README's removal commands for
# ~/.local (the block after "To remove") in CHECKOUT, output in LOG, and
# fails (through the caller's fail) unless they ran and left no file and no
# folder of SKAVO's under $HOME/.local.
readme_removal() {
    local readme=$1 checkout=$2 log=$3 removal left
    removal=$(awk '/^To remove/ { found = 1 } found && /^```sh/ { inside = 1; next } inside && /^```/ { exit } inside' "$readme")
    [ -n "$removal" ] || fail "no removal commands after 'To remove' in the README"
    (cd "$checkout" && bash -e -c "$removal") >"$log" 2>&1 || fail "the removal failed: $(cat "$log")"
    left=$(find "$HOME/.local" -type f)
    [ -z "$left" ] || fail "the removal left files: $left"
    left=$(find "$HOME/.local" -path '*skavo*')
    [ -z "$left" ] || fail "the removal left folders: $left"
}
