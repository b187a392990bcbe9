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
