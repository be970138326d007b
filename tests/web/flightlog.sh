#!/bin/bash
# skavo-flightlog.js under node flies as the Linux skavo-flightlog does: for
# every timeline the flight tests use, the golden frames' timelines, the
# live recording (a gzip stream, read through zlib built with emcc) and a
# timeline with a fault in it, node prints the same bytes on standard
# output and on standard error and ends with the same status. A sine that
# differs in one bit between the C libraries shows here. The paths are given
# relative to the working folder for the first half and absolute for the
# rest, as a user would give either.
#
#   tests/web/flightlog.sh NATIVE_BUILD WEB_BUILD
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$1/tools/flightlog/skavo-flightlog
web=$2/skavo-flightlog.js
[ -x "$native" ] || { echo "FAIL: no $native" >&2; exit 1; }
[ -f "$web" ] || { echo "FAIL: no $web" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A timeline that stops at its third line, which the tool reports by line.
printf 'end 400\n100 down Up\n200 sideways Up\n' >"$work/faulty.txt"

cd "$root"
cases=(tests/sim/timelines/*.txt)
cases+=("$root"/tests/render/golden/*.timeline "$root/tests/tools/recordings/flight.rec" "$work/faulty.txt"
        "$work/no_such_timeline.txt")
for timeline in "${cases[@]}"; do
    name=$(basename "$timeline")
    "$native" "$timeline" >"$work/linux.out" 2>"$work/linux.err"
    linux_status=$?
    node "$web" "$timeline" >"$work/web.out" 2>"$work/web.err"
    web_status=$?
    frames=$(($(wc -l <"$work/linux.out") - 1))
    [ "$frames" -ge 0 ] || frames=0
    if [ "$web_status" != "$linux_status" ]; then
        echo "FAIL: $name: node ended with $web_status, Linux with $linux_status; node said: $(head -n 3 "$work/web.err")" >&2
        failures=$((failures + 1))
    elif ! cmp -s "$work/linux.out" "$work/web.out"; then
        line=$(cmp "$work/linux.out" "$work/web.out" 2>&1 | sed -n 's/.*line \([0-9]*\).*/\1/p')
        echo "FAIL: $name: the output parts at line $line; Linux: $(sed -n "${line}p" "$work/linux.out"); node: $(sed -n "${line}p" "$work/web.out")" >&2
        failures=$((failures + 1))
    elif ! cmp -s "$work/linux.err" "$work/web.err"; then
        echo "FAIL: $name: standard error differs; Linux: $(head -n 2 "$work/linux.err"); node: $(head -n 2 "$work/web.err")" >&2
        failures=$((failures + 1))
    else
        echo "$name: $frames frames, status $linux_status, the same bytes"
    fi
done
[ "$failures" -eq 0 ] || { echo "FAIL: $failures of ${#cases[@]} timelines" >&2; exit 1; }
echo "all ${#cases[@]} timelines alike"
