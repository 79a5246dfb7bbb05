#!/usr/bin/env bash
# Builds the game for the browser into build/web/ (tiltline.html, .js, .wasm, .data).
#
# The same sources as the desktop game, compiled with Debian's emscripten. SDL2, Bullet and SQLite
# are built for the web from Debian's own source packages once, into a cache under build/ that later
# runs reuse (WEB_CACHE names another). Run as root the first time: it installs what it needs.
#   JOBS=N        parallel compiles (default 4)
#   WEB_CACHE=DIR the libraries' cache (default build/web-libs)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-4}
cache=$(realpath -m "${WEB_CACHE:-build/web-libs}")
prefix=$cache/prefix
out=$root/build/web

say() { echo "web-build: $*"; }

# --- tools, from Debian -----------------------------------------------------------------------
need=(emscripten cmake make dpkg-dev tcl libglm-dev nlohmann-json3-dev libstb-dev libcli11-dev fonts-dejavu-core)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "web-build: missing packages: ${missing[*]}; run this script as root (or with sudo) to install them" >&2
    exit 1
  fi
  say "installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# Debian's emcc finds its JavaScript tools (acorn, terser) only through Debian's node folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- Debian's sources, through an apt configuration of our own --------------------------------
# One deb-src line for the mirror the system uses; the system's own lists and sources stay untouched.
apt_dir=$cache/apt
apt_opts=()
fetch_source() {  # NAME DIR: unpacks the source package NAME into DIR
  local name=$1 dir=$2
  [ -d "$dir" ] && return
  if [ ${#apt_opts[@]} -eq 0 ]; then
    mkdir -p "$apt_dir/lists/partial"
    local mirror
    mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] ${mirror:-http://deb.debian.org/debian} bookworm main" \
      >"$apt_dir/sources.list"
    apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
              -o "Dir::State::Lists=$apt_dir/lists")
    say "reading Debian's source lists"
    apt-get "${apt_opts[@]}" update -qq
  fi
  say "fetching the source of $name"
  mkdir -p "$cache/src/download-$name"
  (cd "$cache/src/download-$name" && apt-get "${apt_opts[@]}" source --download-only -qq "$name" >/dev/null)
  dpkg-source --no-check -x "$cache/src/download-$name"/*.dsc "$dir" >/dev/null
  rm -rf "$cache/src/download-$name"
}

pc() {  # NAME CFLAGS LIBS: a pkg-config file in the prefix
  mkdir -p "$prefix/lib/pkgconfig"
  printf 'prefix=%s\nName: %s\nDescription: %s for the web build\nVersion: 0\nCflags: %s\nLibs: %s\n' \
    "$prefix" "$1" "$1" "$2" "$3" >"$prefix/lib/pkgconfig/$1.pc"
}

build_sdl2() {
  local src=$cache/src/sdl2
  fetch_source libsdl2 "$src"
  say "building SDL2"
  # Its configure step's findings are given ahead (tools/web-build/sdl2-checks.cmake says why).
  emcmake cmake -C "$root/tools/web-build/sdl2-checks.cmake" -S "$src" -B "$cache/obj/sdl2" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF >/dev/null
  cmake --build "$cache/obj/sdl2" -j"$jobs" >/dev/null
  cmake --install "$cache/obj/sdl2" >/dev/null
}

build_bullet() {
  local src=$cache/src/bullet obj=$cache/obj/bullet lib
  fetch_source bullet "$src"
  say "building Bullet"
  emcmake cmake -S "$src" -B "$obj" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DBUILD_UNIT_TESTS=OFF -DINSTALL_LIBS=ON \
    -DUSE_GRAPHICAL_BENCHMARK=OFF >/dev/null
  cmake --build "$obj" -j"$jobs" --target LinearMath BulletCollision BulletDynamics >/dev/null
  for lib in LinearMath BulletCollision BulletDynamics; do
    cmake -DCMAKE_INSTALL_PREFIX="$prefix" -P "$obj/src/$lib/cmake_install.cmake" >/dev/null
  done
  cp "$src"/src/btBulletCollisionCommon.h "$src"/src/btBulletDynamicsCommon.h "$prefix/include/bullet/"
  pc bullet "-I\${prefix}/include/bullet" "-L\${prefix}/lib -lBulletDynamics -lBulletCollision -lLinearMath"
}

build_sqlite() {
  local src=$cache/src/sqlite3 obj=$cache/obj/sqlite3
  fetch_source sqlite3 "$src"
  say "building SQLite"
  mkdir -p "$obj" "$prefix/include" "$prefix/lib"
  (cd "$obj" && "$src/configure" --disable-tcl >/dev/null && make -j"$jobs" sqlite3.c >/dev/null)
  emcc -O2 -c "$obj/sqlite3.c" -o "$obj/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION
  emar rcs "$prefix/lib/libsqlite3.a" "$obj/sqlite3.o"
  cp "$obj/sqlite3.h" "$prefix/include/"
  pc sqlite3 "-I\${prefix}/include" "-L\${prefix}/lib -lsqlite3"
}

# stb's image reader and PNG writer, as Debian's libstb has them compiled.
build_stb() {
  local obj=$cache/obj/stb
  mkdir -p "$obj" "$prefix/lib"
  printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' \
    >"$obj/stb.c"
  emcc -O2 -c "$obj/stb.c" -o "$obj/stb.o" -I/usr/include/stb
  emar rcs "$prefix/lib/libstb.a" "$obj/stb.o"
}

# Each library once: a stamp says it is in the prefix.
for lib in sdl2 bullet sqlite stb; do
  if [ ! -e "$cache/$lib.done" ]; then
    started=$SECONDS
    "build_$lib"
    touch "$cache/$lib.done"
    say "$lib took $((SECONDS - started)) s"
  fi
done

# Header-only libraries and their CMake files from Debian, linked into the prefix (never all of
# /usr/include, whose desktop headers would shadow the web's).
mkdir -p "$prefix/include" "$prefix/share/cmake"
for h in nlohmann glm CLI stb; do ln -sfn "/usr/include/$h" "$prefix/include/$h"; done
for c in nlohmann_json glm CLI11; do ln -sfn "/usr/share/cmake/$c" "$prefix/share/cmake/$c"; done
pc stb "-I\${prefix}/include/stb" "-L\${prefix}/lib -lstb"
pc openal "" "-lopenal"  # emscripten's own, on the browser's Web Audio

# --- the game --------------------------------------------------------------------------------
say "building the game"
started=$SECONDS
obj=$root/build/web-obj
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig emcmake cmake -S . -B "$obj" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DTILTLINE_TESTS=OFF -DTILTLINE_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fexceptions" -DCMAKE_EXE_LINKER_FLAGS="-fexceptions" \
  -DTILTLINE_WEB_OUT="$out" >/dev/null
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig cmake --build "$obj" -j"$jobs" --target tiltline
say "the game took $((SECONDS - started)) s"
for f in "$out"/tiltline.wasm "$out"/tiltline.data "$out"/tiltline.js; do
  printf 'web-build: %-28s %9d bytes, %9d gzipped\n' "${f#"$root"/}" "$(stat -c %s "$f")" "$(gzip -9c "$f" | wc -c)"
done
