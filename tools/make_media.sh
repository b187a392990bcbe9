#!/bin/sh
# Regenerates Quildorn's media and Windows icon from tools/make_media.cpp:
#   media/obrazek.jpg  media/kursor.png  media/pimbor.png  media/vostrel.ogg
#   media/courbd.ttf   media/LICENSE-LiberationMono.txt    src/quildorn.ico
# The same tools give the same bytes, so a rerun leaves git clean.
#
# Installs what it needs first (scripts/install-deps.sh media: g++,
# imagemagick, vorbis-tools, fonts-liberation2).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" media
media=$root/media
font_dir=/usr/share/fonts/truetype/liberation2
font_doc=/usr/share/doc/fonts-liberation2/copyright

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

g++ -std=c++17 -O2 -Wall -Wextra -o "$work/make_media" "$root/tools/make_media.cpp"
"$work/make_media" "$work"
mkdir -p "$media"

# PNG and JPEG without time stamps or other metadata, so reruns match.
png() { convert "$1" -strip -define png:exclude-chunks=date,time "PNG32:$2"; }

# 4:4:4 keeps the colour detail that tells a tile's turns apart.
convert "$work/obrazek.ppm" -strip -sampling-factor 1x1 -quality 95 "$media/obrazek.jpg"
png "$work/kursor.pam" "$media/kursor.png"
png "$work/pimbor.pam" "$media/pimbor.png"
convert "$media/pimbor.png" -strip -define icon:auto-resize=48,32,16 "$root/src/quildorn.ico"

oggenc --quiet --quality=5 --serial=517 --output="$media/vostrel.ogg" "$work/vostrel.wav"

cp "$font_dir/LiberationMono-Bold.ttf" "$media/courbd.ttf"
# The font's licence: the Files: * stanza of Debian's copyright file,
# unfolded from its one-space indent.
{
   echo "media/courbd.ttf is LiberationMono-Bold.ttf from the Liberation Fonts"
   echo "(Debian package fonts-liberation2), unchanged apart from its file name."
   echo
   awk '/^Files: \*$/ { on = 1; next }
        on && /^Files:/ { exit }
        on { print }' "$font_doc" |
      sed -e 's/^License: /License: /' -e 's/^ \.$//' -e 's/^ //'
} > "$media/LICENSE-LiberationMono.txt"
