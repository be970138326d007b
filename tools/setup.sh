#!/usr/bin/env bash
# Installs the Debian packages SKAVO needs, and only those that are missing,
# in one apt call; a machine that has them all does no apt work. Every
# package the project's scripts need is named here and nowhere else.
#
#   tools/setup.sh demo      what building and flying SKAVO needs (tools/demo.sh)
#   tools/setup.sh video     what making a video of a flight needs (tools/video.sh)
#   tools/setup.sh windows   what the Windows build needs (tools/windows.sh)
#   tools/setup.sh web       what the browser build and its tests need (tools/web.sh, tests/web)
#   tools/setup.sh test      all of it: every stage of tools/test.sh, Windows and the browser included
#
# apt runs non-interactively. As a user other than root it goes through sudo,
# and only when something is missing: sudo asks for the password on the
# terminal, unless it needs none. With no terminal to ask on,
# or no sudo, it prints the one apt-get command that installs what is
# missing, to be run as root, and exits 1.
set -euo pipefail

# Configuring the project builds its tests too, so what that needs is here.
build=(
  build-essential cmake pkg-config        # compiler and build
  libsdl2-dev                             # window, events, display modes, GL context
  libx11-dev libxext-dev libxrender-dev   # the picture sent to X through shared memory, scaled by the server
  libgl1-mesa-dev libglu1-mesa-dev        # OpenGL 1.1 and GLU
  libegl-dev libegl-mesa0                 # offscreen GL with no display (skavo-render)
  libpng-dev zlib1g-dev                   # texture loader
  libfreetype-dev fonts-dejavu-core       # glyph textures (asset generator)
  libgtest-dev                            # unit tests
  libxdamage-dev libxfixes-dev libxtst-dev libwayland-dev  # the test probes' ways of asking X and Wayland
)
# With no display, the demo flies on a virtual one and photographs it.
demo=(xvfb xdotool imagemagick)
video=(ffmpeg)  # joins the frames of a recorded flight (tools/video.sh)
windows=(
  dpkg-dev                                              # apt-get source unpacks with dpkg-source
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix  # the cross compiler with POSIX threads
  mingw-w64-tools libz-mingw-w64-dev                   # pkg-config for mingw, zlib for Windows
  wine wine64                                          # running the Windows build here
  nsis zip unzip                                       # the installer and the zip
)
web=(
  emscripten nodejs                       # the compiler for WebAssembly, and node, which runs its tools and skavo-flightlog.js
  dpkg-dev                                # apt-get source unpacks zlib's and libpng's sources with dpkg-source
  chromium chromium-driver python3-selenium  # the page and the frames in a real headless browser
)
tests=(
  x11-utils                               # end-to-end tests on a virtual display
  desktop-file-utils                      # checking the installed desktop entry
  xfonts-base                             # the X fonts a message box draws its text with
  zenity                                  # SDL's message boxes under native Wayland (and tried without a display)
  clang libclang-rt-14-dev                # fuzzing
  xserver-xorg-core xserver-xorg-video-dummy openbox x11-xserver-utils  # a real desktop: RandR modes, a window manager
  file lintian man-db mandoc appstream    # the Debian package and its checks
  apitrace python3                        # tracing the program's GL stream in tests, and reading the trace
  sway swaybg xwayland grim wtype procps  # a Wayland session: compositor, screenshots, keys
  mutter dbus-daemon pipewire-bin gstreamer1.0-tools gstreamer1.0-pipewire gstreamer1.0-plugins-base gstreamer1.0-plugins-good python3-gi gir1.2-glib-2.0  # GNOME's compositor, its screen cast and remote desktop
)

case "${1:-}" in
  demo) packages=("${build[@]}" "${demo[@]}") ;;
  video) packages=("${build[@]}" "${video[@]}") ;;
  windows) packages=("${build[@]}" "${windows[@]}") ;;
  web) packages=("${build[@]}" "${web[@]}") ;;
  test) packages=("${build[@]}" "${demo[@]}" "${video[@]}" "${windows[@]}" "${web[@]}" "${tests[@]}") ;;
  *) echo "usage: tools/setup.sh demo|video|windows|web|test" >&2; exit 2 ;;
esac

# One look at dpkg's records for all of them. dpkg-query fails when any
# package is unknown to it, which is just what a new machine says: its
# answer is read, its exit code is not.
installed=" $(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null |
              awk '$2 == "ii" { printf "%s ", $1 }' || true)"
missing=()
for package in "${packages[@]}"; do
  [[ "$installed" == *" $package "* ]] || missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0

# cannot_install REASON: the command to run as root instead, and the end.
cannot_install() {
  echo "tools/setup.sh: these Debian packages are missing, and installing them needs root ($1)." >&2
  echo "Run this as root, then start again:" >&2
  echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
}

# The update and the install in one command, so that sudo asks at most once.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    cannot_install "there is no sudo here"
  elif sudo -n true 2>/dev/null; then
    as_root=(sudo -n)  # a sudo that needs no password, as on CI machines
  elif { : </dev/tty; } 2>/dev/null; then
    as_root=(sudo)     # asks for the password on the terminal
  else
    cannot_install "there is no terminal for sudo to ask for your password on"
  fi
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive bash -c \
  'apt-get update -qq && apt-get install -y -qq --no-install-recommends "$@" </dev/null' setup "${missing[@]}"
