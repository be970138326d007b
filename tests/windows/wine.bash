# Wine for the Windows tests: a fresh prefix of the caller's own, one
# wineserver kept running while the tests run, and every Wine run under a
# time limit. Source it; wine_stop_server before leaving.
#
# WINEDEBUG=-all keeps Wine's own chatter out of the test output, and
# WINEDLLOVERRIDES leaves out Mono and Gecko, which a fresh prefix would
# otherwise offer to install in a dialog nobody can answer, and Wine's menu
# builder, which would copy every Start-menu shortcut into the desktop menus
# of the machine's own user.

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64

# wine_make_prefix DIR: a new prefix in DIR (about ten seconds); exports
# WINEPREFIX. Returns 1, saying why, when wineboot fails or overruns.
wine_make_prefix() {
    export WINEPREFIX=$1
    mkdir -p "$WINEPREFIX"
    if ! timeout 180 wineboot -i >"$WINEPREFIX.boot.log" 2>&1; then
        echo "wineboot failed: $(tail -n 5 "$WINEPREFIX.boot.log")" >&2
        return 1
    fi
    timeout 60 wineserver -w
}

# wine_start_server: a wineserver that stays when its last client leaves,
# and the prefix's own processes (explorer, the services) started once, on
# the display DISPLAY names. Without it each run starts and ends them, and
# helpers left over from the last run hold the caller's output pipes for
# seconds.
# A server still lingering after an earlier run (one lingers a few seconds
# after its last client) ends first: a second one would not start.
wine_start_server() {
    wine_stop_server
    wineserver -p || return 1
    timeout 60 wine cmd /c exit
}

# wine_stop_server: the prefix's wineserver and every Wine process of it
# ended; returns once they are gone.
wine_stop_server() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    wineserver -k 2>/dev/null
    timeout 30 wineserver -w 2>/dev/null
    return 0
}

# wine_own_desktop PROGRAM NAME SIZE: PROGRAM (its file name, e.g. x.exe)
# always runs in a desktop window of Wine's own called NAME, of SIZE (WxH),
# as `wine explorer /desktop=NAME,SIZE PROGRAM` would run it. Only there
# does a display-mode change show: Xvfb has one mode.
wine_own_desktop() {
    timeout 60 wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$1\\Explorer" /v Desktop /d "$2" /f >/dev/null &&
        timeout 60 wine reg add "HKCU\\Software\\Wine\\Explorer\\Desktops" /v "$2" /d "$3" /f >/dev/null
}

# wine_shared_desktop PROGRAM: PROGRAM back on the shared desktop.
wine_shared_desktop() {
    timeout 60 wine reg delete "HKCU\\Software\\Wine\\AppDefaults\\$1\\Explorer" /f >/dev/null 2>&1
    return 0
}
