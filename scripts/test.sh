#!/usr/bin/env bash
# Builds and runs the whole test suite: the normal build with every test, then a short sanitizer
# build that runs the tests labelled "sanitize" (fuzz runs), then the tests of the program's
# threads under ThreadSanitizer (scripts/test-threads.sh, label "tsan").
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/build.sh
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 900

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQORVEL_SANITIZE=ON -DQORVEL_WITH_GUI=OFF
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan --output-on-failure -j "$jobs" -L sanitize --no-tests=ignore

scripts/test-threads.sh
