#!/usr/bin/env bash
# Checks that calls run one way between the source folders; writes nothing.
#   tools/scripts/layers.sh [SOURCE_ROOT]     (default: the tree this script is in)
# Prints each include of a function header against the layering as
#   FILE:LINE: FOLDER may not include HEADER (calls run app -> render -> models -> platform, app -> sim -> platform)
# and exits 1 when there is one, 0 when there is none, 2 when the tree cannot
# be read (a source folder missing, say).
#
# A state header (NAME_state.h, and app/delta_clock.h, a plain record with
# its inline helpers) holds only shared data and may be included from
# anywhere. Any other header is a function header, which a folder may
# include only from itself or a folder beneath it; models/ may also include
# render/material.h, the unit it draws with. Source folders never include
# tools/ or tests/. Includes in angle brackets count as well when they name a
# folder of the project (`<app/shell.h>`); the system's own (`<SDL.h>`,
# `<GL/gl.h>`) do not.
set -euo pipefail

root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
cd "$root"

# The folders whose function headers each folder may include.
declare -A below=(
  [app]="app render sim models platform"
  [render]="render models platform"
  [sim]="sim platform"
  [models]="models platform"
  [platform]="platform"
)
sources=(app render sim models platform)
project=" ${sources[*]} tools tests "
state_headers=" app/delta_clock.h "
declare -A extra=([models]=" render/material.h ")

for folder in "${sources[@]}"; do
  if [ ! -d "$folder" ]; then
    echo "tools/scripts/layers.sh: $root/$folder: no such folder" >&2
    exit 2
  fi
done

# Every include of every source file, as FILE:LINE:TEXT, read in one pass: a
# process per file would make the check slow wherever starting a process is
# (under the sanitizers' preloaded libraries, say). grep's 1 is "no include
# at all"; anything above it is a tree that could not be read.
mapfile -t files < <(find "${sources[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
status=0
includes=$(grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${files[@]}") || status=$?
if [ "$status" -gt 1 ]; then
  echo "tools/scripts/layers.sh: the sources under $root could not be read" >&2
  exit 2
fi

failed=0
while IFS=: read -r file line text; do
  [ -n "$file" ] || continue
  folder=${file%%/*}
  rest=${text#*include}
  rest=${rest#"${rest%%[![:space:]]*}"}
  if [ "${rest:0:1}" = '<' ]; then
    header=${rest:1}
    header=${header%%>*}
    target=${header%%/*}
    [[ $project == *" $target "* ]] || continue  # a system header
  else
    header=${rest:1}
    header=${header%%\"*}
    target=${header%%/*}
  fi
  [ "$target" = "$header" ] && continue  # a generated header beside the file
  [[ $header == *_state.h || $state_headers == *" $header "* ]] && continue
  [[ ${extra[$folder]:-} == *" $header "* ]] && continue
  [[ " ${below[$folder]} " == *" $target "* ]] && continue
  echo "$file:$line: $folder may not include $header" \
       "(calls run app -> render -> models -> platform, app -> sim -> platform)"
  failed=1
done <<<"$includes"

exit $failed
