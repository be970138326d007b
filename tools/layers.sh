#!/usr/bin/env bash
# Checks that calls run one way between the source folders:
#   tools/layers.sh [SOURCE_ROOT]     (default: the tree this script is in)
# Prints each include of a function header against the layering as
#   FILE:LINE: FOLDER may not include HEADER (calls run app -> render -> models -> platform, app -> sim -> platform)
# and exits 1 when there is one, 0 when there is none.
#
# A state header (NAME_state.h, and app/delta_clock.h, a plain record with
# its inline helpers) holds only shared data and may be included from
# anywhere. Any other header is a function header, which a folder may
# include only from itself or a folder beneath it; models/ may also include
# render/material.h, the unit it draws with. Source folders never include
# tools/ or tests/.
set -euo pipefail

root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"

# The folders whose function headers each folder may include.
declare -A below=(
  [app]="app render sim models platform"
  [render]="render models platform"
  [sim]="sim platform"
  [models]="models platform"
  [platform]="platform"
)
state_headers=" app/delta_clock.h "
declare -A extra=([models]=" render/material.h ")

failed=0
while IFS= read -r file; do
  folder=${file%%/*}
  # The line number and the included path of every quoted include.
  while IFS=: read -r line header; do
    target=${header%%/*}
    [ "$target" = "$header" ] && continue  # a generated header beside the file
    [[ $header == *_state.h || $state_headers == *" $header "* ]] && continue
    [[ ${extra[$folder]:-} == *" $header "* ]] && continue
    [[ " ${below[$folder]} " == *" $target "* ]] && continue
    echo "$file:$line: $folder may not include $header" \
         "(calls run app -> render -> models -> platform, app -> sim -> platform)"
    failed=1
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/' || true)
done < <(find app render sim models platform -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

exit $failed
