#!/usr/bin/env bash
# Builds the tests of the program's threads (platform, engines, control thread, play, online
# session, game-database reader) with ThreadSanitizer in build-tsan/ and runs them (label "tsan").
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
thread_tests=(platform_tests engine_tests control_tests play_tests online_tests gamedb_fill_tests)

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQORVEL_TSAN=ON -DQORVEL_WITH_GUI=OFF
cmake --build build-tsan --target "${thread_tests[@]}"
# The long lossy-conversion cases run on one thread and only crawl under the sanitizer.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L tsan -E CodePageLossy --timeout 900
