#!/usr/bin/env bash
# Takes the README's screenshot: the game in play under Xvfb, a few tiles
# turned by clicks. Needs xvfb, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build > /dev/null
cmake --build build -j"$(nproc)" --target quildorn > /dev/null

Xvfb :197 -screen 0 1024x768x24 -nolisten tcp &
xvfb=$!
export DISPLAY=:197
trap 'kill $game $xvfb 2>/dev/null || true' EXIT
sleep 1
build/quildorn 2> /dev/null &
game=$!
until xdotool search --name '^Quildorn$' > /dev/null 2>&1; do sleep 0.2; done
sleep 1
for place in "150 150" "450 250" "650 450" "250 550"; do
  xdotool mousemove $place click 1
  sleep 0.2
done
xdotool mousemove 420 330
sleep 0.5
mkdir -p docs
import -window root png:- | convert png:- -crop 800x600+0+0 +repage docs/screenshot.png
xdotool key Escape
wait $game
echo "docs/screenshot.png"
