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
session_pids=()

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

source "$(dirname "${BASH_SOURCE[0]}")/../e2e/rendered_views.bash"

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
    [ "$status" -eq 0 ] || problem "$1: exit code $status after Escape; it printed: $(tail -n 20 "$work/stderr")"
}

# shoot_settled NAME: like the script's own shoot, once the output has
# settled: photographed again until two pictures in a row are the same, for
# at most 20 s (longer for the sanitized build). A compositor draws its
# background and takes a window away a moment after it says so; a picture
# compared with another must not catch it half way.
shoot_settled() {
    local previous="$work/settling.png"
    shoot "$1"
    for _ in $(seq $((40 * slowdown))); do
        cp "$out/$1.png" "$previous"
        sleep 0.5
        shoot "$1"
        [ "$(compare -metric AE "$previous" "$out/$1.png" null: 2>&1)" = 0 ] && return
    done
    fail "the output did not settle for the picture $1 within $((20 * slowdown)) s"
}

# check_same_desktop BEFORE AFTER LABEL: the output shows what it showed
# before the program started: no window, no picture left.
check_same_desktop() {
    local changed
    changed=$(compare -metric AE "$1" "$2" null: 2>&1)
    [ "$changed" = 0 ] ||
        problem "$3: the desktop after the program differs from before it in $changed pixels"
}
