#!/usr/bin/env bash
# Makes data/lcdrive.png, the 64x64 menu icon, from the game's own pictures:
# the road seen from the driver's place with the player's car on it.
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
