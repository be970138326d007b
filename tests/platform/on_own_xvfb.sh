#!/bin/bash
# Runs a test binary on an Xvfb of its own with the given screen, for tests
# that need a screen other than the test command's 800x600x16.
#   on_own_xvfb.sh SCREEN BINARY [ARGS...]
set -u
screen=${1:?screen, e.g. 1920x1080x24}
shift
work=$(mktemp -d)
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/../../tools/scripts/xvfb.bash"
start_xvfb "$screen" "$work" || exit 1
"$@"
