#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and with the address and
# undefined-behaviour sanitizers, and runs every test. The sanitizer build is optimised lightly and
# carries no debug information (-O1): it builds in half the time and still reports file and line.
# Each target's sources are compiled as one file (a unity build), which saves most of the time spent
# reading the same headers and generating the same inline code again; the benchmarks are left out
# (nothing here runs them; every other build builds them). Ninja builds it: it compiles a target's
# sources while the libraries it links are still building, so both cores stay busy. The tests' and
# the tools' own sources are compiled at -Og (the libraries, the program and the tests that ride
# in-process at -O1), and the headers nearly every test reads once for all of them.
# docs/testing.md has the figures.
# JOBS=N limits the build and the test run to N at once (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
build=build/check
# A folder configured for another generator is configured anew.
grep -qs '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt" || rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
cmake -G Ninja -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1 -DTILTLINE_WERROR=ON -DTILTLINE_SANITIZE=ON \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 -DTILTLINE_BENCH=OFF -DTILTLINE_DRIVER_FLAGS=-Og -DTILTLINE_TEST_PCH=ON >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}"
# Leaks inside the system's GL, sound and window libraries are theirs, not ours. Thread-local
# storage is not searched for pointers (use_tls=0): GCC 12's leak checker can crash reading the GL
# driver's, depending on where the loader put it, and without it a leak can only be reported more
# often, never hidden.
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0:use_tls=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j "${JOBS:-$(nproc)}" --timeout 300
