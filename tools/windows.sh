#!/usr/bin/env bash
# Builds SKAVO for 64-bit Windows on a Debian 12 machine:
#   build-windows/native/   the generators (meshgen, assetgen, winicon) and the textures, built for this machine
#   build-windows/deps/     SDL2 and libpng from Debian's own source packages, cross-built;
#                           installed into build-windows/deps/prefix and reused while their versions stay
#   build-windows/skavo/    SKAVO cross-built (SKAVO_WINDOWS_TESTS=ON builds its tests too)
#   build-windows/skavo-VERSION-win64.zip, build-windows/skavo-VERSION-win64-setup.exe (VERSION: the project's, in CMakeLists.txt)
# Installs the Debian packages it needs that are missing, without asking.
# The machine's apt sources are only read: the source packages come through
# an apt configuration of its own under build-windows/deps/apt.
set -Eeuo pipefail
# A step that fails says which, even where its own output is kept quiet.
trap 'status=$?; echo "tools/windows.sh, line $LINENO: \"$BASH_COMMAND\" failed with exit code $status" >&2' ERR

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$root/build-windows
deps=$out/deps
prefix=$deps/prefix
toolchain=$root/tools/scripts/mingw64.cmake
jobs=${SKAVO_JOBS:-2}
triple=x86_64-w64-mingw32

step() { echo "== $*"; }
# apt_private and fetch_source: Debian's source packages, fetched.
source "$root/tools/scripts/source_packages.bash"

# --- Packages -------------------------------------------------------------
bash "$root/tools/setup.sh" windows

# --- Native generators and textures ------------------------------------------
# SKAVO_HOST_BUILD=DIR takes them from a Linux build of SKAVO that exists
# already (the test command's), instead of building them once more.
host=${SKAVO_HOST_BUILD:-$out/native}
step "Native generators and textures ($host)"
# A folder without a configured build (never made, or deleted since) is made.
if [ ! -f "$host/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DSKAVO_TESTS=OFF >/dev/null
fi
cmake --build "$host" -j "$jobs" --target skavo-meshgen skavo-assetgen skavo-winicon skavo-assets >/dev/null

# --- SDL2 and libpng from Debian's source packages ---------------------------
# The versions the Linux build uses: the source packages of the installed
# development packages.
source_of() {
  dpkg-query -W -f='${source:Package} ${source:Version}' "$1"
}
read -r sdl_source sdl_version <<<"$(source_of libsdl2-dev)"
read -r png_source png_version <<<"$(source_of libpng-dev)"
compiler_version=$($triple-gcc-posix -dumpversion)
wanted="$sdl_source $sdl_version
$png_source $png_version
mingw-w64 gcc $compiler_version"
stamp=$prefix/versions.txt

cross_cmake() {
  local name=$1 source_dir=$2
  shift 2
  rm -rf "$deps/build/$name"
  cmake -S "$source_dir" -B "$deps/build/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DSKAVO_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$deps/build/$name" -j "$jobs" >/dev/null
  cmake --install "$deps/build/$name" --strip >/dev/null
}

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
  step "SDL2 $sdl_version and libpng $png_version for Windows: built already (build-windows/deps/prefix)"
else
  step "Fetching the source packages $sdl_source $sdl_version and $png_source $png_version"
  apt_private "$deps/apt"
  apt-get "${apt_options[@]}" update -qq
  sdl_dir=$(fetch_source "$deps/src" "$sdl_source" "$sdl_version") || exit 1
  png_dir=$(fetch_source "$deps/src" "$png_source" "$png_version") || exit 1
  rm -rf "$prefix"
  step "Cross-building SDL2 (build-windows/deps/build/sdl2)"
  cross_cmake sdl2 "$sdl_dir" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
  step "Cross-building libpng (build-windows/deps/build/libpng)"
  cross_cmake libpng "$png_dir" -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF
  # zlib is Debian's own build for mingw: its DLL goes beside the others.
  cp "/usr/$triple/lib/zlib1.dll" "$prefix/bin/"
  # The notices of what was built, from the source packages' copyright
  # files (upstream's licence texts and those of the code they contain).
  mkdir -p "$prefix/share/skavo-notices"
  cp "$sdl_dir/debian/copyright" "$prefix/share/skavo-notices/SDL2.txt"
  cp "$png_dir/debian/copyright" "$prefix/share/skavo-notices/libpng.txt"
  printf '%s\n' "$wanted" >"$stamp"
fi

# --- SKAVO --------------------------------------------------------------------
# Configured on every run, so that the options of this run hold for a build
# folder an earlier run made: the generators' folder and the tests.
step "SKAVO for Windows (build-windows/skavo)"
cmake -S "$root" -B "$out/skavo" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DSKAVO_WINDOWS_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DSKAVO_HOST_TOOLS_DIR="$host" \
  -DSKAVO_TESTS="${SKAVO_WINDOWS_TESTS:-OFF}" >/dev/null
cmake --build "$out/skavo" -j "$jobs" >/dev/null

# The products are named as the project's version says (packaging/windows).
name=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' "$out/skavo/CPackConfig.cmake")
[ -n "$name" ] || { echo "CPackConfig.cmake names no package file" >&2; exit 1; }
zip_file=$out/$name.zip
setup_file=$out/$name-setup.exe
# Packed again only when something that goes into them is newer.
if [ -f "$zip_file" ] && [ -f "$setup_file" ] &&
   [ -z "$(find "$out/skavo/skavo.exe" "$out/skavo/data" "$out/skavo/packaging/windows" "$out/skavo/CPackConfig.cmake" \
              "$prefix/bin" "$prefix/share/skavo-notices" -newer "$zip_file" -print -quit)" ]; then
  step "Packages: up to date"
else
  step "Packages"
  packages_dir=$out/skavo/packages
  (cd "$out/skavo" && cpack -G ZIP -B "$packages_dir" >/dev/null &&
    cpack -G NSIS -B "$packages_dir" -D CPACK_PACKAGE_FILE_NAME="$name-setup" >/dev/null)
  cp "$packages_dir/$name.zip" "$packages_dir/$name-setup.exe" "$out/"
fi
echo "$zip_file"
echo "$setup_file"
