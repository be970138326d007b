#!/bin/bash
# tools/setup.sh as a user other than root, with packages missing: through a
# sudo that asks for a password only when there is a terminal to ask on;
# with no terminal, or no sudo at all, it prints the one apt-get command to
# run as root and exits 1, having run no apt. Writes only a temporary folder.
#
# id, dpkg-query, apt-get and sudo are stand-ins on a PATH that holds
# nothing else but the few commands the script runs. The stand-in sudo acts
# as a desktop's does: with -n and no password cached it refuses, without -n
# it needs a terminal to ask on. `script` gives a run a terminal; `setsid`
# takes it away.
#
#   tests/tools/setup_as_user.sh
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
problem() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The few real commands the script needs, and nothing else (no real sudo).
base=$work/base
mkdir -p "$base"
for tool in bash awk env dirname basename true mktemp rm; do
    ln -s "$(type -P "$tool")" "$base/$tool"
done
bash=$(type -P bash)

fake=$work/fake
mkdir -p "$fake"
printf '#!%s\necho "${FAKE_UID}"\n' "$bash" >"$fake/id"
# Every package asked about is missing, unless INSTALLED=all; the names
# asked about are kept, to check the printed command against.
cat >"$fake/dpkg-query" <<'FAKE'
for argument in "$@"; do
    case $argument in
    -*) ;;
    *) echo "$argument" >>"$LOG.asked"
       if [ "$INSTALLED" = all ]; then echo "$argument ii "; fi ;;
    esac
done
FAKE
cat >"$fake/apt-get" <<'FAKE'
echo "apt-get $* (as uid $FAKE_UID)" >>"$LOG"
FAKE
cat >"$fake/sudo" <<'FAKE'
echo "sudo $1" >>"$LOG"
if [ "$1" = -n ]; then
    if [ "$SUDO" != nopasswd ]; then echo "sudo: a password is required" >&2; exit 1; fi
    shift
elif ! { : </dev/tty; } 2>/dev/null; then
    echo "sudo: a terminal is required to read the password" >&2; exit 1
elif [ "$SUDO" != nopasswd ]; then
    echo "sudo asked for the password" >>"$LOG"
fi
FAKE_UID=0 exec "$@"
FAKE
for stand_in in dpkg-query apt-get sudo; do
    sed -i "1i #!$bash" "$fake/$stand_in"
done
chmod +x "$fake"/*
no_sudo=$work/no-sudo
mkdir -p "$no_sudo"
cp "$fake"/{id,dpkg-query,apt-get} "$no_sudo"/

# run UID SUDO TERMINAL INSTALLED [SCRIPT ARGUMENT…]: tools/SCRIPT (setup.sh
# demo unless named) as that user, with a
# password-protected sudo (password), one that needs none (nopasswd) or
# none at all (none), on a terminal or not; its output in $work/output, its
# exit code in $status, its calls in $work/log.
run() {
    local path=$fake:$base
    [ "$2" = none ] && path=$no_sudo:$base
    rm -f "$work/log" "$work/log.asked" "$work/output"
    touch "$work/log" "$work/log.asked"
    local command=(env -i PATH="$path" FAKE_UID="$1" SUDO="$2" INSTALLED="$4" LOG="$work/log"
                   "$bash" "$root/tools/${5:-setup.sh}")
    if [ $# -ge 5 ]; then command+=("${@:6}"); else command+=(demo); fi
    if [ "$3" = terminal ]; then
        SHELL=$bash timeout 60 script -qec "$(printf '%q ' "${command[@]}") >$(printf '%q' "$work/output") 2>&1" /dev/null \
            </dev/null >/dev/null 2>&1
    else
        timeout 60 setsid -w "${command[@]}" </dev/null >"$work/output" 2>&1
    fi
    status=$?
}

# uid | sudo | terminal | installed | exit | what happens
while IFS='|' read -r uid sudo terminal installed exit outcome; do
    run "$uid" "$sudo" "$terminal" "$installed"
    before=$failures
    name="uid $uid, sudo $sudo, $terminal, $installed installed"
    asked=$(paste -sd' ' "$work/log.asked")
    [ "$status" -eq "$exit" ] || problem "$name: exit $status, not $exit; it printed: $(cat "$work/output")"
    case $outcome in
    installs)
        grep -qx "apt-get install -y -qq --no-install-recommends $asked (as uid 0)" "$work/log" ||
            problem "$name: no apt-get install as root of every missing package: $(cat "$work/log")"
        grep -q '^apt-get update -qq (as uid 0)$' "$work/log" ||
            problem "$name: no apt-get update as root: $(cat "$work/log")" ;;
    asks)
        grep -qx "sudo asked for the password" "$work/log" ||
            problem "$name: sudo was not asked, or asked with -n only: $(cat "$work/log")"
        grep -qx "apt-get install -y -qq --no-install-recommends $asked (as uid 0)" "$work/log" ||
            problem "$name: no apt-get install through sudo: $(cat "$work/log")" ;;
    prints)
        grep -qx "  apt-get install --no-install-recommends $asked" "$work/output" ||
            problem "$name: the apt-get command to run as root was not printed; it printed: $(cat "$work/output")"
        ! grep -q '^apt-get' "$work/log" || problem "$name: ran apt: $(cat "$work/log")"
        ! grep -q 'command not found' "$work/output" || problem "$name: $(cat "$work/output")" ;;
    nothing)
        [ ! -s "$work/log" ] || problem "$name: ran sudo or apt with nothing missing: $(cat "$work/log")" ;;
    esac
    if [ "$outcome" != asks ] && grep -q "sudo asked" "$work/log"; then
        problem "$name: sudo asked for a password"
    fi
    [ "$failures" -ne "$before" ] || echo "ok: $name: exit $status, $outcome"
done <<'CASES'
0|none|no terminal|none|0|installs
1000|password|terminal|none|0|asks
1000|password|no terminal|none|1|prints
1000|none|terminal|none|1|prints
1000|none|no terminal|none|1|prints
1000|nopasswd|no terminal|none|0|installs
1000|password|terminal|all|0|nothing
1000|none|no terminal|all|0|nothing
CASES

# The test command, as a user other than root, says at once that it must
# run as root, and installs nothing.
run 1000 password terminal none test.sh
if [ "$status" -eq 0 ] || ! grep -q "must run as root" "$work/output" || [ -s "$work/log" ]; then
    problem "test.sh as a user: exit $status, sudo and apt: '$(cat "$work/log")'; it printed: $(head -n 5 "$work/output")"
else
    echo "ok: test.sh as a user: $(head -n 1 "$work/output")"
fi
[ "$failures" -eq 0 ] || { echo "FAIL: $failures check(s) failed" >&2; exit 1; }
echo "all checks passed"
