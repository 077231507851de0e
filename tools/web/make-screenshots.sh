#!/usr/bin/env bash
# Remakes the two screenshots the page's manifest shows in a browser's install dialog
# (web/screenshot-menu.png, web/screenshot-board.png): the home menu and the first animal
# board, drawn by the desktop program headless at 640x360, the size the manifest declares.
# The results are committed; this script shows where they come from. Needs the desktop build
# (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
for shot in menu:main board:hewan1; do
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/pelita --headless --scene "${shot#*:}" --frames 90 --seed 1 \
    --screenshot "web/screenshot-${shot%%:*}.png" --size 640x360 >/dev/null 2>&1
done
echo "web/screenshot-menu.png web/screenshot-board.png"
