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

# Then every test that runs the game (label "game": end-to-end, sound,
# faults, soak) and the picture file's tests (label "picture", the guard
# against the JPEG reader's over-read) again, on a build with
# AddressSanitizer and UndefinedBehaviorSanitizer. Any report ends the
# process that made it with status 86, which fails its test.
# Leaks inside the library and the graphics driver are suppressed by their
# own frames only (tests/sanitizer/lsan.supp); keep_loaded stops dlclose so
# that those frames still have names when the leak check runs at exit.
labelled() { (cd "$1" && ctest -N -L "^$2\$" | sed -n 's/^Total Tests: //p'); }
cmake -S . -B build-asan -DQUILDORN_TESTS=ON -DQUILDORN_SANITIZE=ON > /dev/null
cmake --build build-asan -j"$jobs"
again=(game picture)
for label in "${again[@]}"; do
  plain=$(labelled build "$label") sanitized=$(labelled build-asan "$label")
  if [ "${plain:-0}" -eq 0 ] || [ "${sanitized:-0}" -ne "$plain" ]; then
    echo "The sanitizer build has ${sanitized:-0} tests labelled $label," \
         "the plain build ${plain:-0}: some would not run again." >&2
    exit 1
  fi
  echo "Again under AddressSanitizer and UBSan: the $sanitized tests labelled $label"
done
sanitizer=$PWD/tests/sanitizer
(cd build-asan &&
  LD_PRELOAD=$PWD/tests/quildorn_keep_loaded.so \
  ASAN_OPTIONS=halt_on_error=1:exitcode=86:detect_leaks=1:verify_asan_link_order=0 \
  LSAN_OPTIONS=suppressions=$sanitizer/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=halt_on_error=1:exitcode=86:print_stacktrace=1 \
  ctest -j"$jobs" -L "^($(IFS='|'; echo "${again[*]}"))\$" --output-on-failure)
