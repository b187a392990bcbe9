#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and run; with
# "test", also those its tests need. Only missing packages are installed.
set -euo pipefail

packages=(g++ cmake make pkg-config
  liballegro5-dev liballegro-image5-dev liballegro-ttf5-dev
  liballegro-audio5-dev liballegro-acodec5-dev)
if [ "${1:-}" = test ]; then
  packages+=(libgtest-dev xvfb xauth libx11-dev libxtst-dev libxfixes-dev libgl1-mesa-dri
    binutils-mingw-w64-x86-64 libopenal1 vorbis-tools sox procps)
fi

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
