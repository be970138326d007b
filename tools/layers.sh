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
# Every quoted include of every source file, as FILE:LINE:HEADER, read in
# one pass: a process per file would make the check slow wherever starting
# a process is (under the sanitizers' preloaded libraries, say).
while IFS=: read -r file line header; do
  folder=${file%%/*}
  target=${header%%/*}
  [ "$target" = "$header" ] && continue  # a generated header beside the file
  [[ $header == *_state.h || $state_headers == *" $header "* ]] && continue
  [[ ${extra[$folder]:-} == *" $header "* ]] && continue
  [[ " ${below[$folder]} " == *" $target "* ]] && continue
  echo "$file:$line: $folder may not include $header" \
       "(calls run app -> render -> models -> platform, app -> sim -> platform)"
  failed=1
done < <(find app render sim models platform -type f \( -name '*.cpp' -o -name '*.h' \) | sort |
         xargs grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
         sed 's/^\([^:]*\):\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2:\3/' || true)

exit $failed
