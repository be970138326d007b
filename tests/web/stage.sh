#!/bin/bash
# The browser's stage of the test command: builds the browser version
# (tools/web.sh, with the generators of the native build given) and runs
# every browser test, one line each, "NAME: passed" or "NAME: FAILED" and
# how long it took; a failing test's last lines follow its line. Exits
# non-zero when any failed.
#
#   tests/web/stage.sh NATIVE_BUILD
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -eq 1 ] || { echo "usage: tests/web/stage.sh NATIVE_BUILD" >&2; exit 2; }
native=$(cd "$1" && pwd)
web=$root/build-web
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failed=0
# Debian's Python, which python3-selenium installs into, whatever else is first in PATH.
python=/usr/bin/python3

# run NAME COMMAND...: one test, its output kept in $logs/NAME.log.
run() {
    local name=$1 start=$SECONDS
    shift
    if "$@" >"$logs/$name.log" 2>&1; then
        echo "$name: passed ($((SECONDS - start)) s)"
    else
        echo "$name: FAILED ($((SECONDS - start)) s)"
        tail -n 15 "$logs/$name.log" | sed 's/^/    /'
        failed=$((failed + 1))
    fi
}

# What the tests compare with: the Linux tools and the golden test.
run web_native_tools nice -n 10 cmake --build "$native" -j 2 --target skavo-flightlog golden_test skavo-render skavo-assets
run web_build env SKAVO_HOST_BUILD="$native" bash "$root/tools/web.sh"
if [ "$failed" -eq 0 ]; then
    run web_flightlog bash "$root/tests/web/flightlog.sh" "$native" "$web"
    run web_gl_layer "$python" "$root/tests/web/gl_layer.py" "$web"
    run web_golden_frames "$python" "$root/tests/web/golden_frames.py" "$native" "$web"
    run web_page "$python" "$root/tests/web/page_test.py" "$native" "$web"
fi
[ "$failed" -eq 0 ]
