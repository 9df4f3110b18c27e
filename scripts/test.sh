#!/usr/bin/env bash
# Checks the C++ files' layout (scripts/check-format.sh) and that the includes keep the layers
# (scripts/check-layers.py), then builds and runs the whole test suite and checks that every
# function of src/ is reached by a program or test (scripts/check-unreached.py):
# the normal build with every test, a sanitizer build (AddressSanitizer and
# UndefinedBehaviorSanitizer) that runs the tests labelled "sanitize" (fuzz runs and the tests of
# the program's threads), and the thread tests under ThreadSanitizer (label "tsan";
# scripts/test-threads.sh does that tree alone). The sanitizer trees build only their test
# executables.
#
# Much of a test run waits on engines, timers and sockets, leaving cores idle, so the steps
# overlap: the sanitizer trees compile while the normal tests run, the AddressSanitizer tree first,
# and the ThreadSanitizer tree's compile goes on beside the AddressSanitizer tree's tests. A compile
# that shares the machine with tests runs in the idle scheduling class, so the tests get the CPU
# whenever they ask for it. A step in the background writes to a
# log in its tree, printed whole when the step ends. Every tree is built and tested even if another
# fails; the exit status tells whether all passed. Each step's end is stamped with the time.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# Paths inside the checkout are hashed relative to it, so a clone elsewhere still hits the cache.
# Every tree compiles with debug information, for which ccache by default also hashes the build
# folder's absolute path (the debug information names it): that alone made every object of a clone
# at another path miss. A hit from another clone names that clone's folder in its debug information;
# the tests' backtraces still give the right files and lines below it.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
source scripts/sanitizer-trees.sh

failed=()

# The layout check takes seconds; a file out of layout fails the command at the end, after the
# tests have run, so one run tells both.
echo "==== $(date +%T) layout of the C++ files: checking ===="
scripts/check-format.sh || failed+=("layout check")
# The layers as docs/ARCHITECTURE.md draws them: no include points up, a library includes only what
# it links, system headers only in platform/; a second or two.
echo "==== $(date +%T) layers of the includes: checking ===="
scripts/check-layers.py || failed+=("layer check")

# ctest keeps the names of a run's failed tests in its tree; the ones of an earlier run in a reused
# tree must not be reported again.
trees=(build build-asan build-tsan)
for tree in "${trees[@]}"; do rm -f "$tree"/Testing/Temporary/{LastTestsFailed,LastTest}.log; done

# The lines of a failed test's output that say what failed (a test's failure with the lines after
# it, a sanitizer's report, a time-out), at most 40, from ctest's log of a tree.
failure_lines() {  # tree test-name
  awk -v name="$2" '
    $0 ~ /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); current = ($0 == name); next }
    current && /^Output:/ { inside = 1; getline; next }
    current && /^<end of output>/ { inside = 0; current = 0 }
    inside { print }
  ' "$1/Testing/Temporary/LastTest.log" |
    grep -A6 -E 'Failure|FAILED|ERROR|Sanitizer|runtime error|Timeout|terminate|Segmentation' | head -40
}

# The logs of three trees run to many thousand lines, so the failed tests of each are named again
# at the very end, where a reader of the last lines finds them, with what their output said.
report_failed_tests() {
  local tree list number name
  for tree in "${trees[@]}"; do
    list="$tree/Testing/Temporary/LastTestsFailed.log"
    [ -s "$list" ] || continue
    echo "Failed in $tree:"
    while IFS=: read -r number name; do
      echo "  $number:$name"
      failure_lines "$tree" "$name" | sed 's/^/      /' || true
    done <"$list"
  done
}

# Moves this (sub)shell and what it starts to the idle scheduling class; the lowest niceness
# where that class is not to be had.
yield_cpu_to_tests() {
  chrt --idle --pid 0 "$BASHPID" 2>/dev/null || renice -n 19 -p "$BASHPID" >/dev/null
}

# Waits for a background step, prints its log whole and notes a failure. Fails if the step did.
finish_step() {  # name pid log
  local status=0
  wait "$2" || status=$?
  echo "==== $(date +%T) $1: $([ "$status" -eq 0 ] && echo passed || echo "FAILED (exit status $status)") ===="
  cat "$3"
  [ "$status" -eq 0 ] || failed+=("$1")
  return "$status"
}

# Warnings are errors in every tree the tests build.
echo "==== $(date +%T) normal tree: building ===="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQORVEL_WERROR=ON
scripts/build.sh

# The normal tests leave cores idle for minutes (about 1,300 CPU-s of tests in 270 s on 8 cores):
# the sanitizer trees compile in that room. One after the other: compiled side by side, neither was
# ready when the normal tests ended (150 s later), and the two trees' tests then run side by side
# took 300 s where one after the other they take 110 and 160.
mkdir -p build-asan build-tsan
asan_compiled=build-asan/compiled
rm -f "$asan_compiled"
# Leaves the mark the TSan tree's compile waits for, whether or not the ASan tree compiled.
compile_asan_tree() {
  local status=0
  configure_asan_tree && build_tests_of_tree build-asan || status=$?
  : >"$asan_compiled"
  return "$status"
}
(yield_cpu_to_tests && compile_asan_tree) >build-asan/build.log 2>&1 &
asan_build=$!
(yield_cpu_to_tests && until [ -e "$asan_compiled" ]; do sleep 2; done && configure_tsan_tree &&
  build_tests_of_tree build-tsan) >build-tsan/build.log 2>&1 &
tsan_build=$!
# Functions of src/ that no program, test, benchmark or tool reaches (scripts/check-unreached.py):
# it reads the normal tree's object files, beside the normal tests, in a minute or two.
(yield_cpu_to_tests && scripts/check-unreached.py build) >build/unreached.log 2>&1 &
unreached_check=$!
echo "==== $(date +%T) normal tests: running ===="
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 900 || failed+=("normal tests")
echo "==== $(date +%T) normal tests: ended ===="
finish_step "unreached functions check" "$unreached_check" build/unreached.log || true

if finish_step "ASan/UBSan build" "$asan_build" build-asan/build.log; then
  run_asan_tests || failed+=("ASan/UBSan tests")
  echo "==== $(date +%T) ASan/UBSan tests (the TSan tree compiling beside them): ended ===="
fi
if finish_step "TSan build" "$tsan_build" build-tsan/build.log; then
  run_tsan_tests || failed+=("TSan tests")
  echo "==== $(date +%T) TSan tests: ended ===="
fi

if [ "${#failed[@]}" -gt 0 ]; then
  report_failed_tests
  printf 'FAILED: %s\n' "${failed[@]}"
  exit 1
fi
