#!/usr/bin/env bash
# Installs the Debian packages Quildorn needs; only missing ones.
#   scripts/install-deps.sh         to build and run the game
#   scripts/install-deps.sh test    also to build and run the tests and
#                                   the benchmark
#   scripts/install-deps.sh stress  also gdb, for the stacks of a hung run
#                                   (bench/stress.sh)
#   scripts/install-deps.sh media   to remake the media (tools/make_media.sh)
set -euo pipefail

case "${1:-}" in
  "" | test | stress)
    packages=(g++ cmake make pkg-config
      liballegro5-dev liballegro-image5-dev liballegro-ttf5-dev
      liballegro-audio5-dev liballegro-acodec5-dev)
    if [ -n "${1:-}" ]; then
      packages+=(libgtest-dev                      # GoogleTest
        xvfb libx11-dev libxtst-dev libxfixes-dev  # the game under Xvfb, driven by XTest
        libgl1-mesa-dri                            # Mesa's software OpenGL there
        libopenal1                                 # Allegro's OpenAL sound, the tests' audio device
        vorbis-tools                               # oggenc: the sound tests' music
        binutils-mingw-w64-x86-64                  # windres: the icon resource test
        g++-mingw-w64-x86-64)                      # the Windows compile test
    fi
    if [ "${1:-}" = stress ]; then
      packages+=(gdb)                              # a hung run's stacks
    fi ;;
  media)
    packages=(g++ imagemagick vorbis-tools fonts-liberation2) ;;
  *)
    sed -n '2,8p' "$0" >&2
    exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
