#!/usr/bin/env bash
# Builds the online platform's tests and the platform socket's tests with ThreadSanitizer in
# build-tsan/ and runs them: the session thread, the interface thread and the fake server share
# the session state and the socket.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQORVEL_WITH_GUI=OFF -DQORVEL_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
cmake --build build-tsan --target online_tests platform_tests
export TSAN_OPTIONS="halt_on_error=1"
build-tsan/bin/online_tests
build-tsan/bin/platform_tests --gtest_filter='PlatformSocket*'
