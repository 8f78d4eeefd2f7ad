#!/usr/bin/env bash
# Makes data/lcdrive.png, the 64x64 menu icon, from the game's own pictures:
# the road seen from the driver's place with the player's car on it; and
# data/lcdrive_icon.xpm, the same picture as XPM text, which the desktop
# program has built in for its window's icon.
# Needs ImageMagick; run it again when those pictures change.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The middle 240x240 of the 320x240 road, shrunk to the icon's size.
convert assets/images/road_background.xpm -crop 240x240+40+0 +repage -filter box -resize 64x64 "$work/road.png"
# The car at its own size, its magenta colour key made transparent, at the bottom.
convert assets/images/car_player.xpm -transparent '#FF00FF' "$work/car.png"
convert "$work/road.png" "$work/car.png" -geometry +7+31 -composite -strip data/lcdrive.png
# As C++ text: a name of its own, and const. SDL_image reads only #RRGGBB
# colours, and ImageMagick names a few (black, gray65): those are written so too.
xpm=$(convert data/lcdrive.png xpm:-)
for name in $(grep -o ' c [a-z][a-z0-9]*",$' <<<"$xpm" | sed 's/^ c //; s/",$//' | sort -u); do
  hex=$(convert xc:"$name" -depth 8 -format '#%[hex:u.p{0,0}]' info:)
  xpm=$(sed "s/ c $name\",\$/ c $hex\",/" <<<"$xpm")
done
sed -e '1a /* the window icon, data/lcdrive.png as text: made by data/make_icon.sh; change that, not this file */' \
  -e 's/^static .*\[\] = {$/static const char *const lcdrive_icon_xpm[] = {/' <<<"$xpm" >data/lcdrive_icon.xpm
