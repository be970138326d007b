#!/bin/bash
# The links of the README and of every page in docs/: each relative link
# names a file or folder that exists, each #anchor a heading of the page it
# points into (as the repository's web view makes anchors: lower case,
# punctuation dropped, spaces as hyphens), and every page of docs/ is linked
# from some other page, so a reader who starts at the README can reach it.
# Links inside code blocks and inline code are text, not links.
#
#   tests/e2e/readme/doc_links.sh SOURCE_DIR
set -u
root=$(cd "${1:?source folder}" && pwd)
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
source "$(dirname "$0")/doc_pages.bash"
doc_pages "$root"
cd "$root" || exit 1

# links PAGE: "LINE TARGET" for every link of PAGE outside code.
links() {
    awk '
        /^```/ { code = !code; next }
        code { next }
        {
            line = $0
            gsub(/`[^`]*`/, "", line)
            while (match(line, /\]\([^)]*\)/)) {
                print FNR, substr(line, RSTART + 2, RLENGTH - 3)
                line = substr(line, RSTART + RLENGTH)
            }
        }
    ' "$1"
}

# anchors PAGE: the anchor of every heading of PAGE, one a line.
anchors() {
    LC_ALL=C awk '
        /^```/ { code = !code; next }
        !code && /^#+ / {
            sub(/^#+ +/, "")
            s = tolower($0)
            gsub(/[^a-z0-9 _-]/, "", s)
            gsub(/ /, "-", s)
            print s
        }
    ' "$1"
}

failures=0
linked=" "
for page in "${pages[@]}"; do
    dir=$(dirname "$page")
    while read -r line target; do
        case "$target" in http://* | https://* | mailto:*) continue ;; esac
        path=${target%%#*}
        anchor=""
        [ "$path" = "$target" ] || anchor=${target#*#}
        if [ -z "$path" ]; then
            file=$page
        else
            file=$(realpath -m --relative-to="$root" "$dir/$path")
        fi
        if [ ! -e "$file" ]; then
            echo "FAIL: $page:$line: $target: no $file" >&2
            failures=$((failures + 1))
            continue
        fi
        [ "$file" = "$page" ] || linked+="$file "
        if [ -n "$anchor" ] && ! anchors "$file" | grep -qxF -- "$anchor"; then
            echo "FAIL: $page:$line: $target: $file has no heading with the anchor #$anchor" >&2
            failures=$((failures + 1))
        fi
    done < <(links "$page")
done
for page in "${pages[@]}"; do
    if [ "$page" != README.md ] && [[ "$linked" != *" $page "* ]]; then
        echo "FAIL: $page: no other page links to it" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] || fail "$failures faults in the links of ${#pages[@]} pages"
echo "ok: the links of ${#pages[@]} pages"
