#!/bin/bash
# The Windows build flies exactly as the Linux build does: skavo-flightlog.exe
# under Wine prints, for every timeline the flight tests use and for a
# three-minute flight of turns, climbs, dives, rolls, shots, camera changes
# and mouse look, the same state after every frame, to the last printed
# digit, as the Linux skavo-flightlog. A sine or cosine that differs in one
# bit between the two systems' C libraries shows here within seconds of
# flight. A recording made on one system replays on the other only when
# this holds.
set -u
source "$(dirname "$0")/windows_support.bash" "$@"

root=$(cd "$here/../.." && pwd)
exe=$windows_build/skavo/tools/flightlog/skavo-flightlog.exe
linux=$build/tools/flightlog/skavo-flightlog
[ -f "$exe" ] || fail "no $exe"
[ -x "$linux" ] || fail "no $linux"

# The DLLs the tool loads: libpng from the cross-built libraries, zlib and
# the MinGW runtime found as the cross build finds them.
path="Z:$(tr / '\\' <<<"$windows_build/deps/prefix/bin")"
for dll in zlib1.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    found=$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)
    [ -f "$found" ] && path="$path;Z:$(dirname "$(realpath "$found")" | tr / '\\')"
done
export WINEPATH=$path

# The long flight: blocks of four seconds, each turning the other way, with
# the throttle, climbs and dives, both guns, the camera keys and mouse look.
long=$out/long_flight.timeline
awk 'BEGIN {
    print "# written by tests/windows/flightlog_matches.sh"
    print "end 181000"
    print "1000 down Up"
    turn[0] = "Left"; turn[1] = "Right"
    for (i = 0; i < 45; i++) {
        t = 1000 + i * 4000; k = turn[i % 2]
        printf "%d down %s\n", t + 100, k
        printf "%d down X\n", t + 300
        printf "%d move %d %d\n", t + 500, 40 - i * 3, 20 - (i % 7) * 9
        printf "%d down %s\n", t + 700, (i % 3 == 0 ? "Home" : "End")
        printf "%d lbutton down\n", t + 900
        printf "%d up X\n", t + 1400
        printf "%d lbutton up\n", t + 1600
        printf "%d up %s\n", t + 1900, (i % 3 == 0 ? "Home" : "End")
        printf "%d rbutton down\n", t + 2100
        if (i % 5 == 0) printf "%d down V\n%d up V\n", t + 2200, t + 2250
        if (i % 4 == 1) printf "%d down C\n%d up C\n", t + 2300, t + 2350
        printf "%d move 0 0\n", t + 2500
        printf "%d rbutton up\n", t + 2900
        printf "%d up %s\n", t + 3300, k
        if (i % 9 == 4) printf "%d up Up\n%d down Space\n%d up Space\n%d down Up\n", t + 3400, t + 3500, t + 3800, t + 3900
    }
}' >"$long"

start_wine 800x600x24
timelines=("$root"/tests/sim/timelines/*.txt "$root"/tests/render/golden/*.timeline "$long")
for timeline in "${timelines[@]}"; do
    name=$(basename "$timeline")
    "$linux" "$timeline" >"$out/$name.linux.csv" 2>"$out/$name.linux.err" ||
        problem "$name: the Linux skavo-flightlog failed: $(head -n 3 "$out/$name.linux.err")"
    timeout -k 5 300 wine "$exe" "$(winepath -w "$timeline" 2>/dev/null)" >"$out/$name.windows.raw" 2>"$out/$name.windows.err" ||
        problem "$name: skavo-flightlog.exe failed: $(head -n 3 "$out/$name.windows.err")"
    # Wine hands a console program's line ends through as Windows writes them.
    tr -d '\r' <"$out/$name.windows.raw" >"$out/$name.windows.csv"
    frames=$(($(wc -l <"$out/$name.linux.csv") - 1))
    if cmp -s "$out/$name.linux.csv" "$out/$name.windows.csv"; then
        echo "$name: $frames frames, the same states"
    else
        # cmp names the first line that differs, or where the shorter ends.
        line=$(cmp "$out/$name.linux.csv" "$out/$name.windows.csv" 2>&1 | sed -n 's/.*line \([0-9]*\).*/\1/p')
        problem "$name: the states part at frame $((line - 1)) of $frames; Linux: $(sed -n "${line}p" "$out/$name.linux.csv"); Windows: $(sed -n "${line}p" "$out/$name.windows.csv")"
    fi
done
finish
