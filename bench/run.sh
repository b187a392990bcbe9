#!/usr/bin/env bash
# Benchmarks the game against its physical floor under Xvfb and prints a
# table (see the README). Figures, not a pass/fail test: it fails only if
# a measurement cannot be made.
#
#   bench/run.sh [--rounds N] [--measure SECONDS] [--media DIR]
#                [--machine-audio] [--cores N] [--game BIN] [--calls]
#
# It runs the game with the project's media/ (or --media DIR) and gives
# every program an audio device of its own: OpenAL Soft's wave writer,
# which plays at real-time pace into a scratch file. With --machine-audio
# they use the machine's own output, if it has one.
# --cores N pins everything to the first N cores (as on a smaller machine);
# --game measures another build of the game in place of the project's.
# --calls adds a profile: one more run of the game and of the bare loop
# with each frame's library calls timed.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=5 measure=4 media=$(realpath media) audio=1 cores="" game="" calls=()
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --measure) measure=$2; shift 2 ;;
    --media) media=$(realpath "$2"); shift 2 ;;
    --machine-audio) audio=0; shift ;;
    --cores) cores=$2; shift 2 ;;
    --game) game=$(realpath "$2"); shift 2 ;;
    --calls) calls=(--calls); shift ;;
    *) sed -n '2,17p' "$0"; exit 2 ;;
  esac
done

build=${QUILDORN_BUILD_DIR:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" > /dev/null
cmake --build "$build" -j"$(nproc)" --target quildorn quildorn_bench \
  quildorn_bare_loop quildorn_startup_floor quildorn_flip_stamp \
  quildorn_call_clock > /dev/null

scratch=$(mktemp -d /tmp/quildorn-bench.XXXXXX)
mkdir -p "$scratch/work"
ln -s "$media" "$scratch/work/media"

# The driver makes the audio home (see support/audio_home.h).
audio_home=() audio_note="the machine's own"
if [ "$audio" = 1 ]; then
  audio_home=(--audio-home "$scratch/home")
  audio_note="OpenAL Soft wave writer (real-time pace)"
fi

[ -n "$game" ] || game=$(realpath "$build/quildorn")
[ ${#calls[@]} -eq 0 ] || calls+=("$(realpath "$build/bench/quildorn_call_clock.so")")
pin=()
[ -n "$cores" ] && pin=(taskset -c "0-$((cores - 1))")

echo "Quildorn benchmark, $(date -u +%Y-%m-%d)"
echo "machine: $(${pin[@]+"${pin[@]}"} nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)"
echo "display: Xvfb 1024x768x24, Mesa software OpenGL; audio: $audio_note"
echo "media: $media ($(cd "$media" && ls -l obrazek.jpg vostrel.ogg |
  awk '{printf "%s %d B ", $9, $5}'))"

${pin[@]+"${pin[@]}"} "$build/bench/quildorn_bench" \
  --game "$game" \
  --bare "$(realpath "$build/bench/quildorn_bare_loop")" \
  --floor "$(realpath "$build/bench/quildorn_startup_floor")" \
  --shim "$(realpath "$build/bench/quildorn_flip_stamp.so")" \
  --work-dir "$scratch/work" --scratch "$scratch" \
  --rounds "$rounds" --measure "$measure" ${calls[@]+"${calls[@]}"} \
  ${audio_home[@]+"${audio_home[@]}"}
rm -rf "$scratch"
