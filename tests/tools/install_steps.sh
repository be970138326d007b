#!/bin/bash
# The install steps on a machine that lacks some of what they install. Each
# of tools/demo.sh, tools/windows.sh and tools/test.sh runs against a
# package database that knows nothing of some packages and has another one
# removed (its configuration files left, as dpkg keeps them): each must get
# to one apt-get install, after an apt-get update, that names exactly those
# of them it needs. With nothing missing, no apt at all.
#
# dpkg-query, apt-get and sudo are stand-ins that answer as the real ones
# do and keep a log; cmake and Xvfb are stand-ins that fail, so that each
# script stops right after its install and builds nothing.
#
#   tests/tools/install_steps.sh
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fake=$work/bin
mkdir -p "$fake"
failures=0
problem() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# dpkg-query -W -f=FORMAT PACKAGE…, as dpkg answers: a record for each
# package it knows, and for one it never heard of a line on standard error
# and exit code 1 at the end. UNKNOWN and REMOVED name the packages.
cat >"$fake/dpkg-query" <<'FAKE'
#!/bin/bash
format='${binary:Package}\t${Version}\n'
packages=()
for argument in "$@"; do
    case $argument in
    -W | --show) ;;
    -f=* | --showformat=*) format=${argument#*=} ;;
    -*) echo "dpkg-query stand-in: no option $argument" >&2; exit 2 ;;
    *) packages+=("$argument") ;;
    esac
done
status=0
for package in "${packages[@]}"; do
    if [[ " $UNKNOWN " == *" $package "* ]]; then
        echo "dpkg-query: no packages found matching $package" >&2
        status=1
        continue
    fi
    abbrev="ii " word="install ok installed"
    if [[ " $REMOVED " == *" $package "* ]]; then abbrev="rc " word="deinstall ok config-files"; fi
    record=${format//'${Package}'/$package}
    record=${record//'${binary:Package}'/$package:amd64}
    record=${record//'${db:Status-Abbrev}'/$abbrev}
    record=${record//'${Status}'/$word}
    record=${record//'${Version}'/1.0}
    printf '%b' "$record"
done
exit $status
FAKE
cat >"$fake/apt-get" <<'FAKE'
#!/bin/bash
echo "apt-get $*" >>"$LOG"
FAKE
cat >"$fake/sudo" <<'FAKE'
#!/bin/bash
[ "$1" = -n ] && shift
exec "$@"
FAKE
printf '#!/bin/sh\nexit 1\n' >"$fake/cmake"
printf '#!/bin/sh\nexit 1\n' >"$fake/Xvfb"
chmod +x "$fake"/*

# run SCRIPT UNKNOWN REMOVED: the script against that database; its apt
# calls in $work/apt.log.
run() {
    : >"$work/apt.log"
    env -u DISPLAY -u WAYLAND_DISPLAY PATH="$fake:$PATH" LOG="$work/apt.log" UNKNOWN="$2" REMOVED="$3" \
        timeout 60 bash "$root/tools/$1" >"$work/output" 2>&1 </dev/null
}

# The packages that stand in for what a new machine lacks: one the build
# needs, one only the Windows build needs, one only the tests need, and
# the virtual screen the demo needs, removed.
unknown="libsdl2-dev wine sway"
removed="xvfb"
# script: the ones it must install
cases=(
    "demo.sh:libsdl2-dev xvfb"
    "windows.sh:libsdl2-dev wine"
    "test.sh:libsdl2-dev wine sway xvfb"
)
for case in "${cases[@]}"; do
    script=${case%%:*}
    wanted=$(tr ' ' '\n' <<<"${case#*:}" | sort | paste -sd' ')
    run "$script" "$unknown" "$removed"
    installs=$(grep -c '^apt-get install' "$work/apt.log")
    if [ "$installs" -ne 1 ]; then
        problem "$script made $installs apt-get install calls, not one; it printed: $(tail -n 5 "$work/output")"
        continue
    fi
    named=$(sed -n 's/^apt-get install //p' "$work/apt.log" | tr ' ' '\n' | grep -v '^-' | sort | paste -sd' ')
    [ "$named" = "$wanted" ] || problem "$script installed '$named', not '$wanted'"
    [ "$(head -n 1 "$work/apt.log")" = "apt-get update -qq" ] ||
        problem "$script did not update apt's lists before the install: $(head -n 1 "$work/apt.log")"
    echo "$script: installed $named"

    run "$script" "" ""
    [ ! -s "$work/apt.log" ] || problem "$script ran apt with nothing missing: $(head -n 2 "$work/apt.log")"
done

[ "$failures" -eq 0 ] || { echo "FAIL: $failures check(s) failed" >&2; exit 1; }
echo "all checks passed"
