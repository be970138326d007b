# Shared by the compositor scripts: SKAVO in a Wayland session on a
# 1920x1080 output, as a player there runs it. Source it after setting build
# and out; it brings in shell_support.bash (fail, colours, check_gl_errors …).
#
# Compositors refuse to run as root (sway) or want a user session (mutter),
# so the session runs as an unprivileged user of its own, made when missing.
# The compositor and SKAVO each get an XDG_RUNTIME_DIR of mode 700; the
# program and its data are copied to a folder that user can read (a build
# tree under a root-only folder would not be). Cleanup ends every process of
# the session, the user's leftovers included, whatever way the script ends.
#
# The checks, common to every compositor:
#  - the picture is the centred 4:3 rectangle, 1440x1080 at x 240, within
#    4 pixels, with black bars beside it;
#  - the start view is skavo-render's frame of the start at rest;
#  - a mouse move of 100,40 pixels gives skavo-render's view of that move
#    (0.18 degrees a pixel) better than one of any other length;
#  - Escape ends the program with exit code 0 and the desktop is as before:
#    the same output mode and the same picture as before the program started.
# A failed check is reported and the script goes on where the rest still
# means something, so one run names every fault it sees.

session_user=skavo-wayland
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/shell_support.bash"

# The user's own folders live in $work, which must let it pass.
chmod 711 "$work"
problems=0
session_pids=()

# problem TEXT: a failed check, reported now; the script fails at its end.
problem() {
    echo "FAIL: $*" >&2
    problems=$((problems + 1))
}

# finish: the script's verdict.
finish() {
    [ "$problems" -eq 0 ] || fail "$problems check(s) failed"
    echo "all checks passed"
}

# user_processes: the user's processes, by id; ended ones whose parent has
# not collected them yet (zombies) do not count.
user_processes() {
    ps -u "$session_user" -o pid=,stat= | awk '$2 !~ /^Z/ { print $1 }'
}

# stop_session: every process of the session ended, SKAVO first, then what
# was started for the session and whatever else the user runs (the
# compositor itself, its helpers: Xwayland, swaybg, PipeWire); killed when
# still there 2 s later.
stop_session() {
    local pid
    if [ -n "$program" ]; then kill "$program" 2>/dev/null; fi
    for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in $(user_processes); do kill "$pid" 2>/dev/null; done
    for _ in $(seq 40); do
        [ -z "$(user_processes)" ] && break
        sleep 0.05
    done
    for pid in $(user_processes); do kill -KILL "$pid" 2>/dev/null; done
    wait 2>/dev/null
}
trap 'exited=$?; stop_session; (exit $exited); cleanup' EXIT

# make_session_user: the unprivileged user, made when missing, with no
# process left over from an earlier run.
make_session_user() {
    if ! id "$session_user" >/dev/null 2>&1; then
        useradd --system --no-create-home --shell /usr/sbin/nologin "$session_user" ||
            fail "cannot make the user $session_user"
    fi
    [ -z "$(user_processes)" ] ||
        fail "the user $session_user still runs: $(ps -o pid=,args= -p "$(user_processes | paste -sd,)" | head -n 5)"
    home="$work/home"
    mkdir -p "$home"
    chown "$session_user" "$home"
    chmod 700 "$home"
}

# user_folder NAME: a folder of mode 700 owned by the user, in $folder.
user_folder() {
    folder="$work/$1"
    mkdir -p "$folder"
    chown "$session_user" "$folder"
    chmod 700 "$folder"
}

# as_user RUNTIME_DIR [NAME=VALUE…] COMMAND…: COMMAND as the user, with a
# clean environment (not the test display's DISPLAY, nor anything else of
# the caller's) and that runtime folder.
as_user() {
    local runtime=$1
    shift
    runuser -u "$session_user" -- env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" \
        LANG=C.UTF-8 "$@"
}

# copy_program: the program and its data where the user can read them.
copy_program() {
    mkdir -p "$work/program"
    cp "$build/skavo" "$work/program/" && cp -r "$build/data" "$work/program/" ||
        fail "cannot copy the program"
    chmod -R a+rX "$work/program"
}

# start_session_program NAME=VALUE…: SKAVO as the user in its data folder,
# with its own runtime folder and the session's variables given; output to
# $work/stdout, stderr; Mesa reports GL errors.
start_session_program() {
    user_folder program-runtime
    check_gl_errors
    (cd "$work/program/data" &&
        exec runuser -u "$session_user" -- env -i PATH=/usr/bin:/bin HOME="$home" \
            XDG_RUNTIME_DIR="$folder" LANG=C.UTF-8 MESA_DEBUG=1 "$@" ../skavo) \
        >"$work/stdout" 2>"$work/stderr" &
    program=$!
}

# program_alive: fails the script, with the program's words, when it ended.
program_alive() {
    kill -0 "$program" 2>/dev/null || fail "the program ended: $(tail -n 5 "$work/stderr")"
}

# --- What the program should show, drawn by skavo-render ------------------

# The look: a mouse move of look_dx,look_dy pixels in look_steps equal steps.
# The reference frames are those of the same move times each factor in
# look_factors (1 is the true one), one after another in one timeline; the
# start at rest is the frame before the first move (not the first frame,
# which the start-up light colours make brighter).
look_dx=100
look_dy=40
look_steps=4
look_factors=(0.5 0.8 1 1.25 2 2.5)
rest_frame=1960

# render_references: the frames in $work/render/frame-MMMMMM.png; the frame
# of factor F is $work/render/F.png, the start $work/render/rest.png.
render_references() {
    local at=$rest_frame moves=() time=2000 total_x=0 total_y=0 factor x y
    {
        echo "period 40"
        for factor in "${look_factors[@]}"; do
            x=$(awk -v f="$factor" -v d="$look_dx" 'BEGIN { printf "%d", f * d }')
            y=$(awk -v f="$factor" -v d="$look_dy" 'BEGIN { printf "%d", f * d }')
            echo "$time move $((x - total_x)) $((y - total_y))"
            total_x=$x
            total_y=$y
            moves+=("$factor:$((time + 40))")
            at="$at,$((time + 40))"
            time=$((time + 200))
        done
        echo "end $time"
    } >"$work/look.timeline"
    "$build/tools/render/skavo-render" --at "$at" --data "$build/data" "$work/look.timeline" "$work/render" \
        >"$work/render.log" 2>&1 || fail "skavo-render failed: $(cat "$work/render.log")"
    cp "$work/render/frame-$(printf %06d "$rest_frame").png" "$work/render/rest.png"
    for factor in "${moves[@]}"; do
        cp "$work/render/frame-$(printf %06d "${factor#*:}").png" "$work/render/${factor%%:*}.png"
    done
}

# --- Looking at screenshots ------------------------------------------------

# picture_box SHOT: the bounding box of everything not black on SHOT, as
# W H X Y.
picture_box() {
    convert "$1" -bordercolor black -border 1 -trim -format '%w %h %X %Y' info: |
        awk '{ printf "%d %d %d %d\n", $1, $2, $3 - 1, $4 - 1 }'
}

# check_picture_box SHOT LABEL: the picture is the centred 4:3 rectangle;
# its box in $box (WxH+X+Y), for the view checks that follow.
check_picture_box() {
    local w h x y
    read -r w h x y < <(picture_box "$1")
    box="${w}x${h}+${x}+${y}"
    echo "$2: the picture covers $box of the output"
    if [ $((w < 1436 || w > 1444 || h < 1076 || x < 236 || x > 244 || y > 4)) -eq 1 ]; then
        problem "$2: the picture covers $box of the 1920x1080 output, not 1440x1080+240+0 (within 4 px)"
    fi
}

# view_likeness SHOT BOX REFERENCE: how alike the scene (above the HUD line)
# of the picture in BOX of SHOT, brought back to 800x600, is to the
# REFERENCE frame: their normalised cross-correlation, 1 for the same
# picture. Both are taken in grey and averaged down to 200x138 first: the
# comparison is about where things are, not about the last bit of a 16-bit
# colour or the scaling's filter.
view_likeness() {
    convert "$1" -crop "$2" +repage -resize '800x600!' -crop 800x550+0+0 +repage \
        -colorspace gray -resize '200x138!' \
        "$work/likeness-a.png" &&
        convert "$3" -crop 800x550+0+0 +repage -colorspace gray -resize '200x138!' "$work/likeness-b.png" &&
        compare -metric NCC "$work/likeness-a.png" "$work/likeness-b.png" null: 2>&1
}

# A view is the rendered view it is likest among the start at rest and the
# moves times each factor: on a 16-bit Xvfb the program's start view and
# its view after the move were 0.996 like their own frames, and 0.949 and
# 0.942 like the moves 0.8 and 1.25 times as long. Its likeness must also
# reach `alike`, so that a picture unlike all of them fails too. (Under
# mutter the craft's glow alone took the start view down to 0.973 once.)
alike=0.95

# likest SHOT LABEL: the likeness of the view in $box of SHOT to each
# rendered view, printed; the likest one's name in $likest (rest, or a
# factor) and its likeness in $likest_value, each one's in likeness_of.
declare -A likeness_of
likest() {
    local name likeness
    likest=none
    likest_value=-1
    for name in rest "${look_factors[@]}"; do
        likeness=$(view_likeness "$1" "$box" "$work/render/$name.png")
        likeness_of[$name]=$likeness
        if awk -v a="$likeness" -v b="$likest_value" 'BEGIN { exit !(a > b) }'; then
            likest=$name
            likest_value=$likeness
        fi
    done
    echo "$2: likeness to the rendered start at rest ${likeness_of[rest]}, to the move times" \
        "$(for name in "${look_factors[@]}"; do printf '%s: %s, ' "$name" "${likeness_of[$name]}"; done)likest: $likest"
}

# view_name NAME: a rendered view in words.
view_name() {
    if [ "$1" = rest ]; then
        echo "the start at rest"
    else
        echo "a move of $1 times $look_dx,$look_dy px ($(awk -v f="$1" 'BEGIN { printf "%.2f", 0.18 * f }') degrees a pixel)"
    fi
}

# check_view SHOT LABEL WHAT EXPECTED: the view in $box of SHOT (WHAT, in
# words) is the rendered view EXPECTED (rest or 1).
check_view() {
    likest "$1" "$2: $3"
    if [ "$likest" = "$4" ] && atLeast "$likest_value" "$alike"; then
        return
    elif atLeast "$likest_value" "$alike"; then
        problem "$2: $3 is the rendered view of $(view_name "$likest") (likeness $likest_value)," \
            "not of $(view_name "$4") (likeness ${likeness_of[$4]})"
    else
        problem "$2: $3 is none of the rendered views (likeness to $(view_name "$4") ${likeness_of[$4]};" \
            "the likest, $(view_name "$likest"), $likest_value; needs $alike)"
    fi
}

# check_start_view SHOT LABEL: the start view is the rendered start.
check_start_view() {
    check_view "$1" "$2" "the start view" rest
}

# check_look SHOT LABEL: the view after the mouse move is the rendered view
# of that move (0.18 degrees a pixel).
check_look() {
    check_view "$1" "$2" "the view after a mouse move of $look_dx,$look_dy px" 1
}

# check_escape_exit LABEL: after Escape was pressed, the program ends within
# 5 s with exit code 0; one still running is reported and ended, so that
# the desktop afterwards can still be judged.
check_escape_exit() {
    local status
    for _ in $(seq $((100 * slowdown))); do
        kill -0 "$program" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$program" 2>/dev/null; then
        problem "$1: the program was still running 5 s after Escape"
        kill "$program" 2>/dev/null
        wait "$program" 2>/dev/null
        program=""
        sleep 1
        return
    fi
    wait "$program"
    status=$?
    program=""
    [ "$status" -eq 0 ] || problem "$1: exit code $status after Escape"
}

# check_same_desktop BEFORE AFTER LABEL: the output shows what it showed
# before the program started: no window, no picture left.
check_same_desktop() {
    local changed
    changed=$(compare -metric AE "$1" "$2" null: 2>&1)
    [ "$changed" = 0 ] ||
        problem "$3: the desktop after the program differs from before it in $changed pixels"
}
