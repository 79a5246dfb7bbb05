#!/usr/bin/env bash
# Builds the game's Debian package: a Release build of the program with the build flags Debian
# builds its own packages with (hardening on) and warnings as errors, in build/package, then CPack.
# Ends with the package's path; lintian's findings, if any, are shown before it (errors fail).
# JOBS=N limits the build's parallel jobs.
#   sudo apt-get install ./build/package/tiltline_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
build=build/package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
eval "$(dpkg-buildflags --export=sh)"
export CXXFLAGS="$CPPFLAGS $CXXFLAGS"  # CMake reads no CPPFLAGS
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTILTLINE_WERROR=ON -DTILTLINE_TESTS=OFF -DTILTLINE_BENCH=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}"
cpack --config "$build/CPackConfig.cmake" -B "$build" >/dev/null
deb=$(ls -t "$build"/tiltline_*.deb | head -n 1)
status=0
findings=$(lintian --fail-on error "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$findings" || true
[ "$status" -eq 0 ] || { echo "package: lintian found errors in $deb" >&2; exit 1; }
echo "$deb"
