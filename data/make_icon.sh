#!/usr/bin/env bash
# Makes the game's icons from its one picture, data/icon-16.xpm (the road seen
# from the driver's place with the player's car on it, drawn as 16x16 pixel
# art): data/icons/<size>x<size>/<id>.png at every size a menu asks for, each
# a whole-number enlargement by nearest neighbours, so that its pixels stay
# sharp; and data/lcdrive_icon.xpm, the 64x64 one as XPM text, which the
# desktop program has built in for its window's icon. The browser edition
# makes its own sizes from the same picture (cmake/platform_web.cmake).
# Needs ImageMagick; run it again when the picture changes.
set -euo pipefail
cd "$(dirname "$0")/.."
id=io.github.lcdrive.lcdrive
for size in 16 32 48 64 128 256 512; do
  mkdir -p "data/icons/${size}x${size}"
  convert data/icon-16.xpm -sample "${size}x${size}" -strip -define png:exclude-chunks=date,time \
    "data/icons/${size}x${size}/$id.png"
done
# As C++ text: a name of its own, and const. SDL_image reads only #RRGGBB
# colours, and ImageMagick names a few (black, gray65): those are written so too.
xpm=$(convert data/icon-16.xpm -sample 64x64 xpm:-)
for name in $(grep -o ' c [a-z][a-z0-9]*",$' <<<"$xpm" | sed 's/^ c //; s/",$//' | sort -u); do
  hex=$(convert xc:"$name" -depth 8 -format '#%[hex:u.p{0,0}]' info:)
  xpm=$(sed "s/ c $name\",\$/ c $hex\",/" <<<"$xpm")
done
sed -e '1a /* the window icon, data/icon-16.xpm at 64x64: made by data/make_icon.sh; change that, not this file */' \
    -e 's/^static .*\[\] = {$/static const char *const lcdrive_icon_xpm[] = {/' <<<"$xpm" >data/lcdrive_icon.xpm
