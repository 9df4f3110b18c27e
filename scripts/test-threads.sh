#!/usr/bin/env bash
# Builds the tests of the program's threads (platform, engines, control thread, play, view, online
# session, game-database reader) with ThreadSanitizer in build-tsan/ and runs them (label "tsan").
# Only the test executables and what they link are built.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
source scripts/sanitizer-trees.sh

configure_tsan_tree
build_tests_of_tree build-tsan
run_tsan_tests
