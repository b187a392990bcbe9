#!/usr/bin/env bash
# The stress run: every way the game ends (each damaged media file that
# stops it at start-up, no display, Escape held from the start, the close
# button at the first frame), run many times over with the machine kept
# busier than it has cores, and how each run ended (see the README).
# Figures, not a test: it exits 1 if any run did not end with its status.
#
#   bench/stress.sh [--runs N] [--parallel P] [--hogs H] [--only TEXT]
#                   [--missed-wakeup]
#
# --runs N: runs of each ending (1000); --parallel P: games at once (three
# for each core); --hogs H: busy loops beside them (one for each core);
# --only TEXT: only the endings whose name holds TEXT; --missed-wakeup:
# every game's audio shutdown misses its wake-up, so each ending is seen
# through the game's deadline. A hung run leaves its threads' stacks (gdb)
# in the output folder it names.
set -euo pipefail
cd "$(dirname "$0")/.."

args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs|--parallel|--hogs|--only) args+=("$1" "$2"); shift 2 ;;
    --missed-wakeup) args+=(--missed-wakeup "MISSED"); shift ;;
    *) sed -n '2,16p' "$0"; exit 2 ;;
  esac
done

scripts/install-deps.sh stress
build=${QUILDORN_BUILD_DIR:-build}
cmake -S . -B "$build" -DQUILDORN_TESTS=ON > /dev/null
cmake --build "$build" -j"$(nproc)" --target quildorn quildorn_stress \
  quildorn_missed_wakeup > /dev/null
shim=$(realpath "$build/tests/libquildorn_missed_wakeup.so")
for i in "${!args[@]}"; do [ "${args[$i]}" = MISSED ] && args[$i]=$shim; done

out=$(mktemp -d /tmp/quildorn-stress.XXXXXX)
"$build/tests/quildorn_stress" --out "$out" ${args[@]+"${args[@]}"} && status=0 || status=$?
# Keep the folder only when it holds what went wrong, or the stacks of an
# ending that was slow to end.
if [ "$status" -eq 0 ] && ! compgen -G "$out/slow-*" > /dev/null; then
  rm -rf "$out"
fi
exit "$status"
