#!/usr/bin/env bash
# Builds the tests of the program's threads (platform, engines, control thread, play, view, online
# session, game-database reader) with ThreadSanitizer in build-tsan/ and runs them (label "tsan").
# Only the test executables and what they link are built.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# -O1 with line tables: ThreadSanitizer's own advice, and a third less compile time than -O2 -g.
# Warnings are errors in the other trees; GCC's flow warnings at -O1 are not the normal build's.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  -DQORVEL_TSAN=ON -DQORVEL_WITH_GUI=OFF
cmake --build build-tsan --target qorvel_tests
# The long lossy-conversion cases run on one thread and only crawl under the sanitizer.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L tsan -E "CodePageLossy" --timeout 900
