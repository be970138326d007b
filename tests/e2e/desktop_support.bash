# Shared by the desktop_* scripts: a player's desktop rather than Xvfb's
# 800x600x16 screen. A real X server (Xorg with the dummy video driver, no
# hardware) at 24 bits, 1024x768, whose RandR modes are the display modes
# the program lists and switches between. Source it after
# shell_support.bash.

# A program that hangs must not keep the shared clean-up waiting for it,
# nor must the window manager, when one was started.
manager=""
trap 'exited=$?; for p in "$program" "$manager"; do [ -n "$p" ] && kill -KILL "$p" 2>/dev/null; done; (exit $exited); cleanup' EXIT

# xorg_config FILE MODES: writes a server configuration. MODES "with" gives
# the dummy driver's usual list, 800x600 among it; "without" narrows the
# monitor's sync ranges to what 1024x768 at 60 Hz needs, which leaves that
# mode alone.
xorg_config() {
    local horizontal="28.0-80.0" vertical="50.0-90.0" modes='"1024x768" "800x600"'
    if [ "$2" = without ]; then
        horizontal="48.0-48.5"
        vertical="59.0-61.0"
        modes='"1024x768"'
    fi
    cat >"$1" <<CONFIG
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
EndSection
Section "Device"
    Identifier "card"
    Driver "dummy"
    VideoRam 32768
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync $horizontal
    VertRefresh $vertical
    Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
    Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
EndSection
Section "Screen"
    Identifier "screen"
    Device "card"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes $modes
        Virtual 1024 768
    EndSubSection
EndSection
CONFIG
}

# start_desktop MODES: that server, started, on a free display number.
start_desktop() {
    xorg_config "$work/xorg.conf" "$1"
    start_xorg "$work/xorg.conf" "$work" || fail "no X server of our own"
}

# start_window_manager: openbox on that server, as on a player's desktop;
# its process is $manager.
start_window_manager() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    manager=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start: $(cat "$work/openbox.log")"
}

# alt_enter: the key as a player presses it, to the program's window.
alt_enter() {
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key alt+Return
}

# current_mode: the mode the screen shows now, as WIDTHxHEIGHT.
current_mode() {
    xrandr --current | awk '/\*/ { print $1; exit }'
}

# wait_for_mode MODE SECONDS: until the screen shows MODE (SECONDS times
# the sanitized build's slowdown).
wait_for_mode() {
    for _ in $(seq $(( $2 * 20 * slowdown ))); do
        [ "$(current_mode)" = "$1" ] && return 0
        sleep 0.05
    done
    return 1
}

# start_player_program: SKAVO in its data folder as a terminal starts it, in
# a process group of its own (the group Ctrl+C signals); output to
# $work/stdout, stderr; with Mesa's GL error reports on, like start_program.
start_player_program() {
    check_gl_errors
    (cd "$build/data" && MESA_DEBUG=1 exec setsid "$build/skavo") >"$work/stdout" 2>"$work/stderr" &
    program=$!
}

# check_running_full_screen LABEL: the screen is in the 800x600 mode, the
# window covers it, and the picture is the textured scene: drawn, and the
# ground and the HUD line darker than a mean grey of 0.35 (textured about
# 0.25 and 0.11). Without its textures the ground is plain light grey and
# each HUD character a white block (about 0.46 and 0.49).
check_running_full_screen() {
    local label=$1 mode geometry region grey
    mode=$(current_mode)
    [ "$mode" = 800x600 ] || fail "$label: the screen is in mode $mode while the program runs, not 800x600"
    geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                             /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
    [ "$geometry" = "0 0 800 600" ] || fail "$label: the window is at x y w h = $geometry, not covering the 800x600 mode"
    import -window root -crop 800x600+0+0 +repage "$out/$label.png" || fail "$label: no screenshot"
    [ "$(colours "$out/$label.png")" -ge 64 ] || fail "$label: the picture has only $(colours "$out/$label.png") colours"
    for region in 300x150+0+0 800x24+0+576; do
        grey=$(mean "$out/$label.png" "$region")
        atLeast 0.35 "$grey" || fail "$label: region $region has mean grey $grey; untextured?"
    done
}
