#!/usr/bin/env bash
# Builds and runs the whole test suite: the normal build with every test, then a sanitizer build
# (AddressSanitizer and UndefinedBehaviorSanitizer) that runs the tests labelled "sanitize" (fuzz
# runs and the tests of the program's threads), then the thread tests under ThreadSanitizer
# (scripts/test-threads.sh, label "tsan"). The sanitizer trees build only their test executables.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# Paths inside the checkout are hashed relative to it, so a clone elsewhere still hits the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

# Warnings are errors in every tree the tests build.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQORVEL_WERROR=ON
scripts/build.sh
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 900

# Line tables are all a sanitizer's report needs; full debug information costs a fifth of the
# tree's compile time.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
  -DQORVEL_SANITIZE=ON -DQORVEL_WITH_GUI=OFF -DQORVEL_WERROR=ON
cmake --build build-asan --target qorvel_tests
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan --output-on-failure -j "$jobs" -L sanitize --no-tests=ignore

scripts/test-threads.sh
