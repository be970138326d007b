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

# A private apt configuration whose only sources are deb-src entries made
# from this machine's own entries for its release (one-line and deb822 files
# alike); everything apt keeps goes under build-windows/deps/apt.
apt_private() {
  local dir=$deps/apt codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/sources.list.d"
  local files=()
  [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
  for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && files+=("$f")
  done
  awk -v codename="$codename" '
    function ours(suite) { return suite == codename || index(suite, codename "-") == 1 }
    function emit(   n, u, s, i, j, uris, suites, opts) {
      if (types !~ /(^|[ \t])deb([ \t]|$)/ || enabled == "no") return
      opts = signed != "" ? "[signed-by=" signed "] " : ""
      n = split(uri, uris, /[ \t]+/); s = split(suite, suites, /[ \t]+/)
      for (i = 1; i <= n; i++) for (j = 1; j <= s; j++)
        if (uris[i] != "" && ours(suites[j])) print "deb-src " opts uris[i] " " suites[j] " " comps
    }
    function reset() { types = ""; uri = ""; suite = ""; comps = ""; signed = ""; enabled = "" }
    FNR == 1 { if (deb822) emit(); reset(); deb822 = FILENAME ~ /\.sources$/ }
    deb822 && /^[ \t]*$/ { emit(); reset(); next }
    deb822 && /^[ \t]*#/ { next }
    deb822 {
      key = tolower($1); sub(/:$/, "", key); value = $0; sub(/^[^:]*:[ \t]*/, "", value)
      if (key == "types") types = value; else if (key == "uris") uri = value
      else if (key == "suites") suite = value; else if (key == "components") comps = value
      else if (key == "signed-by") signed = value; else if (key == "enabled") enabled = tolower(value)
      next
    }
    /^deb[ \t]/ {
      line = $0; sub(/^deb[ \t]+/, "", line)
      if (line ~ /^\[/) { opts = line; sub(/\].*/, "]", opts); sub(/^\[[^]]*\][ \t]*/, "", line) } else opts = ""
      split(line, f, /[ \t]+/)
      if (ours(f[2])) { rest = line; sub(/^[^ \t]+[ \t]+[^ \t]+[ \t]*/, "", rest)
        print "deb-src " (opts != "" ? opts " " : "") f[1] " " f[2] " " rest }
    }
    END { if (deb822) emit() }
  ' "${files[@]}" | sort -u >"$dir/sources.list"
  if [ ! -s "$dir/sources.list" ]; then
    echo "No apt source for $codename found to make a deb-src entry from" >&2
    exit 1
  fi
  apt_options=(
    -o Dir::Etc::sourcelist="$dir/sources.list" -o Dir::Etc::sourceparts="$dir/sources.list.d"
    -o Dir::State::lists="$dir/lists" -o Dir::Cache="$dir/cache"
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o Debug::NoLocking=1
  )
  # Root's apt would hand the downloads to its sandbox user, who may not be
  # allowed into this tree.
  if [ "$(id -u)" -eq 0 ]; then apt_options+=(-o APT::Sandbox::User=root); fi
}

# Unpacks SOURCE into build-windows/deps/src and prints its folder: VERSION
# when the archive still has it, else the newest version it has that can be
# fetched (a mirror may list a security update it does not carry yet).
fetch_source() {
  local source=$1 version=$2 src=$deps/src candidate
  mkdir -p "$src"
  rm -rf "${src:?}/$source"-*/ "$src/$source"_*
  local versions=("$version")
  while read -r candidate; do
    [ "$candidate" != "$version" ] && versions+=("$candidate")
  done < <(apt-cache "${apt_options[@]}" showsrc "$source" 2>/dev/null | sed -n 's/^Version: //p' |
           sort -u | sort -r -V)
  for candidate in "${versions[@]}"; do
    if (cd "$src" && apt-get "${apt_options[@]}" source -qq "$source=$candidate" >/dev/null 2>&1); then
      [ "$candidate" != "$version" ] && echo "   ($source $version is not to be had; took $candidate)" >&2
      find "$src" -mindepth 1 -maxdepth 1 -type d -name "$source-*" | head -n 1
      return 0
    fi
    rm -rf "${src:?}/$source"-*/ "$src/$source"_*
  done
  echo "No version of the source package $source could be fetched" >&2
  return 1
}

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
  apt_private
  apt-get "${apt_options[@]}" update -qq
  sdl_dir=$(fetch_source "$sdl_source" "$sdl_version") || exit 1
  png_dir=$(fetch_source "$png_source" "$png_version") || exit 1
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
