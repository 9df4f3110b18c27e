# Sourced by scripts/test.sh and scripts/test-threads.sh: how each sanitizer tree is configured,
# built and tested. The sanitizer trees build only their test executables (target qorvel_tests).
# Expects to run from the checkout's top folder, with `jobs` set.

# Line tables are all a sanitizer's report needs; full debug information costs a fifth of the
# tree's compile time.
configure_asan_tree() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
    -DQORVEL_SANITIZE=ON -DQORVEL_WITH_GUI=OFF -DQORVEL_WERROR=ON
}

# -O1 with line tables: ThreadSanitizer's own advice, and a third less compile time than -O2 -g.
# Warnings are errors in the other trees; GCC's flow warnings at -O1 are not the normal build's.
configure_tsan_tree() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DQORVEL_TSAN=ON -DQORVEL_WITH_GUI=OFF
}

build_tests_of_tree() {
  cmake --build "$1" -j "$jobs" --target qorvel_tests
}

# The fuzz runs and the tests of the program's threads (label "sanitize").
run_asan_tests() {
  ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan --output-on-failure -j "$jobs" -L sanitize \
    --no-tests=ignore
}

# The tests of the program's threads (label "tsan"). The long lossy-conversion cases run on one
# thread and only crawl under the sanitizer.
run_tsan_tests() {
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L tsan -E "CodePageLossy" --timeout 900
}
