#!/usr/bin/env bash
# Installs the Debian packages SKAVO needs to build, run and test, and only
# those that are missing, so a machine that has them all does no apt work.
# Never prompts: apt runs non-interactively and sudo is never asked for a
# password (it fails instead).
set -euo pipefail

packages=(
  build-essential cmake pkg-config        # compiler and build
  libsdl2-dev                             # window, events, display modes, GL context
  libxext-dev libxrender-dev              # the picture sent to X through shared memory, scaled by the server
  libgl1-mesa-dev libglu1-mesa-dev        # OpenGL 1.1 and GLU
  libegl-dev libegl-mesa0                 # offscreen GL with no display (skavo-render)
  libpng-dev zlib1g-dev                   # texture loader
  libfreetype-dev fonts-dejavu-core       # glyph textures (asset generator)
  libgtest-dev                            # unit tests
  xvfb xdotool imagemagick x11-utils      # end-to-end tests on a virtual display
  desktop-file-utils                      # checking the installed desktop entry
  xfonts-base                             # the X fonts a message box draws its text with
  zenity                                  # SDL's message boxes under native Wayland (and tried without a display)
  libx11-dev libxdamage-dev libxfixes-dev libxtst-dev  # asking the X server in those tests
  clang libclang-rt-14-dev                # fuzzing
  xserver-xorg-core xserver-xorg-video-dummy openbox x11-xserver-utils  # a real desktop: RandR modes, a window manager
  dpkg-dev file lintian man-db mandoc appstream  # the Debian package and its checks
  apitrace python3                        # tracing the program's GL stream in tests, and reading the trace
  sway swaybg xwayland grim wtype libwayland-dev procps  # a Wayland session: compositor, screenshots, keys, a virtual pointer
  mutter dbus-daemon pipewire-bin gstreamer1.0-tools gstreamer1.0-pipewire gstreamer1.0-plugins-base gstreamer1.0-plugins-good python3-gi gir1.2-glib-2.0  # GNOME's compositor, its screen cast and remote desktop
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo -n)
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
