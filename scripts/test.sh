#!/usr/bin/env bash
# Builds and runs the whole test suite: the normal build with every test; a short sanitizer build
# that runs the tests labelled "sanitize" (fuzz runs, and the tests of the program's threads:
# timer, engines, control thread, play); and a ThreadSanitizer build of those thread tests alone
# (label "tsan").
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
thread_tests=(platform_tests engine_tests control_tests play_tests)

scripts/build.sh
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 900

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQORVEL_SANITIZE=ON -DQORVEL_WITH_GUI=OFF
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan --output-on-failure -j "$jobs" -L sanitize --no-tests=ignore

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQORVEL_TSAN=ON -DQORVEL_WITH_GUI=OFF
cmake --build build-tsan --target "${thread_tests[@]}"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L tsan --timeout 900
