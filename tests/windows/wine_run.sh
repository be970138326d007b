#!/bin/bash
# Runs a cross-built Windows program under Wine for CTest (the cross build's
# CMAKE_CROSSCOMPILING_EMULATOR):
#   wine_run.sh DLL_DIRS SECONDS PROGRAM.exe [ARGUMENT...]
# DLL_DIRS: the folders of the DLLs it needs (SDL2, libpng, zlib, the MinGW
# runtime), separated by colons. The prefix is the one WINEPREFIX names,
# made and served by the caller (tests/windows/wine.bash); a run without one
# fails rather than making a prefix of its own. The program ends after
# SECONDS at the latest, with Wine's processes for it.
set -u
dll_dirs=$1
seconds=$2
shift 2
if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "no Wine prefix: WINEPREFIX must name one made for the tests" >&2
    exit 1
fi
source "$(dirname "$0")/wine.bash"
path=""
IFS=: read -r -a dirs <<<"$dll_dirs"
for dir in "${dirs[@]}"; do path="$path;Z:${dir//\//\\}"; done
export WINEPATH="${path#;}"
exec timeout -k 5 "$seconds" wine "$@"
