#!/usr/bin/env bash
# tools/scripts/layers.sh passes on the source tree; on a copy with one include
# against the layering (and the call it is for), quoted or in angle
# brackets, it fails naming the file, the line and the edge; on a copy that
# lacks a source folder it fails naming the folder. Writes only a temporary
# copy of the tree.
#   tests/tools/layers_test.sh SOURCE_ROOT
set -euo pipefail
src=$1
check=$src/tools/scripts/layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! out=$(bash "$check" "$src" 2>&1); then
  echo "FAIL: the source tree breaks the layering:"; echo "$out"; exit 1
fi
echo "ok: the source tree"

copy_tree() {
  rm -rf "$work/tree"; mkdir "$work/tree"
  cp -r "$src"/{app,render,sim,models,platform} "$work/tree"/
}

failed=0
# fails_with WHAT EXPECTED: the check on the copy must fail and print EXPECTED.
fails_with() {
  local out
  if out=$(bash "$check" "$work/tree" 2>&1); then
    echo "FAIL: $1 passed the check"; failed=1
  elif ! grep -qF "$2" <<<"$out"; then
    echo "FAIL: $1: expected \"$2\", got:"; echo "$out"; failed=1
  else
    echo "ok: $1: $2"
  fi
}

# file | include put after its first include | a call through it | what the check must print
while IFS='|' read -r file include call expected; do
  copy_tree
  target=$work/tree/$file
  line=$(grep -n -m1 '^#include' "$target" | cut -d: -f1)
  sed -i "${line}a $include" "$target"
  printf '\nvoid layeringProbe() { %s; }\n' "$call" >>"$target"
  fails_with "$file with $include" "${expected//@/$((line + 1))}"
done <<'CASES'
sim/craft.cpp|#include "app/shell.h"|startScene()|sim/craft.cpp:@: sim may not include app/shell.h
sim/craft.cpp|#include <app/shell.h>|startScene()|sim/craft.cpp:@: sim may not include app/shell.h
models/draw_mesh.cpp|#include "render/resources.h"|lightsOn()|models/draw_mesh.cpp:@: models may not include render/resources.h
render/frame.cpp|#include "sim/craft.h"|resetCraft()|render/frame.cpp:@: render may not include sim/craft.h
render/frame.cpp|# include  <sim/craft.h>|resetCraft()|render/frame.cpp:@: render may not include sim/craft.h
platform/key_holders.cpp|#include "app/input.h"|handleInputMessage(0, 0, 0)|platform/key_holders.cpp:@: platform may not include app/input.h
CASES

# A tree the check cannot read in full fails too: one source folder gone.
for folder in sim platform; do
  copy_tree
  rm -rf "${work:?}/tree/$folder"
  fails_with "a tree without $folder/" "$work/tree/$folder: no such folder"
done
exit $failed
