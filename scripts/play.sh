#!/usr/bin/env bash
# Builds the game and starts it from the folder that holds media/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DQUILDORN_TESTS=OFF > /dev/null
cmake --build build -j"$(nproc)" --target quildorn
exec build/quildorn
