#!/usr/bin/env bash
# Builds SKAVO for the browser (WebAssembly and WebGL) on a Debian 12 machine:
#   build-web/native/   the generators (meshgen, assetgen) and the textures, built for this machine
#   build-web/deps/     zlib and libpng from Debian's own source packages, built with emcc;
#                       installed into build-web/deps/prefix and reused while their versions stay
#   build-web/skavo/    SKAVO built with emcc
#   build-web/          what a web server serves: index.html, skavo.js, skavo.wasm, data/*.png
#                       and data/textures.txt, which names them;
#                       beside them skavo-flightlog.js (node build-web/skavo-flightlog.js TIMELINE),
#                       and skavo-render.js and skavo-bench.js, which pages of the tests run (tests/web)
# SKAVO_HOST_BUILD=DIR takes the generators from a Linux build that exists
# already. Installs the Debian packages it needs that are missing, without asking.
set -Eeuo pipefail
trap 'status=$?; echo "tools/web.sh, line $LINENO: \"$BASH_COMMAND\" failed with exit code $status" >&2' ERR

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$root/build-web
deps=$out/deps
prefix=$deps/prefix
jobs=${SKAVO_JOBS:-2}

step() { echo "== $*"; }
# apt_private and fetch_source: Debian's source packages, fetched.
source "$root/tools/scripts/source_packages.bash"

bash "$root/tools/setup.sh" web
# emcc's link at -O2 runs its JavaScript optimiser under node, which finds
# Debian's acorn there.
export NODE_PATH=/usr/share/nodejs

# --- Native generators and textures ------------------------------------------
host=${SKAVO_HOST_BUILD:-$out/native}
step "Native generators and textures ($host)"
if [ ! -f "$host/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DSKAVO_TESTS=OFF >/dev/null
fi
cmake --build "$host" -j "$jobs" --target skavo-meshgen skavo-assetgen skavo-assets >/dev/null

# --- zlib and libpng from Debian's source packages ---------------------------
read -r zlib_source zlib_version <<<"$(dpkg-query -W -f='${source:Package} ${source:Version}' zlib1g-dev)"
read -r png_source png_version <<<"$(dpkg-query -W -f='${source:Package} ${source:Version}' libpng-dev)"
wanted="$zlib_source $zlib_version
$png_source $png_version
$(emcc --version | sed -n 1p)"
stamp=$prefix/versions.txt

# Built static, with emcc's CMake toolchain, into the prefix.
em_cmake() {
  local name=$1 source_dir=$2
  shift 2
  rm -rf "$deps/build/$name"
  emcmake cmake -S "$source_dir" -B "$deps/build/$name" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$deps/build/$name" -j "$jobs" >/dev/null
  cmake --install "$deps/build/$name" >/dev/null
}

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
  step "zlib $zlib_version and libpng $png_version for the browser: built already (build-web/deps/prefix)"
else
  step "Fetching the source packages $zlib_source $zlib_version and $png_source $png_version"
  apt_private "$deps/apt"
  apt-get "${apt_options[@]}" update -qq
  zlib_dir=$(fetch_source "$deps/src" "$zlib_source" "$zlib_version") || exit 1
  png_dir=$(fetch_source "$deps/src" "$png_source" "$png_version") || exit 1
  rm -rf "$prefix"
  step "Building zlib with emcc (build-web/deps/build/zlib)"
  # Its own configure: Debian's source leaves out the files CMake's build
  # names for Windows.
  rm -rf "$deps/build/zlib"
  mkdir -p "$deps/build"
  cp -r "$zlib_dir" "$deps/build/zlib"
  (cd "$deps/build/zlib" && emconfigure ./configure --static --prefix="$prefix" >/dev/null 2>&1 &&
    emmake make -j "$jobs" libz.a >/dev/null 2>&1 && emmake make install >/dev/null 2>&1)
  step "Building libpng with emcc (build-web/deps/build/libpng)"
  # The SIMD filters are x86 code; WebAssembly takes the plain C ones.
  em_cmake libpng "$png_dir" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF
  mkdir -p "$prefix/share/skavo-notices"
  cp "$zlib_dir/debian/copyright" "$prefix/share/skavo-notices/zlib.txt"
  cp "$png_dir/debian/copyright" "$prefix/share/skavo-notices/libpng.txt"
  printf '%s\n' "$wanted" >"$stamp"
fi

# --- SKAVO --------------------------------------------------------------------
step "SKAVO for the browser (build-web/skavo)"
emcmake cmake -S "$root" -B "$out/skavo" -DCMAKE_BUILD_TYPE=Release -DSKAVO_HOST_TOOLS_DIR="$host" \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DZLIB_ROOT="$prefix" -DSKAVO_TESTS=OFF >/dev/null
nice -n 10 cmake --build "$out/skavo" -j "$jobs" >/dev/null

# --- The folder to serve ---------------------------------------------------------
step "The page and its files (build-web)"
mkdir -p "$out/data"
cp "$out/skavo/data/"*.png "$out/data/"
# The page fetches the textures this list names into its file system.
(cd "$out/data" && ls -1 -- *.png) >"$out/data/textures.txt"
for program in skavo skavo-flightlog skavo-render skavo-bench; do
  for file in "$out/skavo/$program.js" "$out/skavo/tools/"*"/$program.js"; do
    [ -f "$file" ] || continue
    cp "$file" "$out/"
    [ -f "${file%.js}.wasm" ] && cp "${file%.js}.wasm" "$out/"
  done
done
if [ -f "$root/platform/web/index.html" ]; then cp "$root/platform/web/index.html" "$out/index.html"; fi
echo "$out"
