#!/usr/bin/env bash
# Builds the game and runs every test. Tests that need a display start
# their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)

cmake -S . -B build -DQUILDORN_TESTS=ON > /dev/null
cmake --build build -j"$jobs"
(cd build && ctest -j"$jobs" --output-on-failure)

# Then the tests that run the game (end-to-end and bad media) again, on a
# build with AddressSanitizer and UndefinedBehaviorSanitizer. Any report
# ends the process that made it with status 86, which fails its test.
# Leaks inside the library and the graphics driver are suppressed by their
# own frames only (tests/sanitizer/lsan.supp); keep_loaded stops dlclose so
# that those frames still have names when the leak check runs at exit.
cmake -S . -B build-asan -DQUILDORN_TESTS=ON -DQUILDORN_SANITIZE=ON > /dev/null
cmake --build build-asan -j"$jobs"
sanitizer=$PWD/tests/sanitizer
(cd build-asan &&
  LD_PRELOAD=$PWD/tests/quildorn_keep_loaded.so \
  ASAN_OPTIONS=halt_on_error=1:exitcode=86:detect_leaks=1:verify_asan_link_order=0 \
  LSAN_OPTIONS=suppressions=$sanitizer/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=halt_on_error=1:exitcode=86:print_stacktrace=1 \
  ctest -j"$jobs" -L 'e2e|faults' --output-on-failure)
