#!/usr/bin/env bash
# Remakes the page's icons (web/icon-192.png, web/icon-512.png) from the game's smiling sun on
# its sky colour. The results are committed; this script shows where they come from.
# The sun fills the middle 60%, inside the circle that a launcher's round mask keeps, so one
# picture serves as a plain and as a maskable icon.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-packages.sh librsvg2-bin
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The sun's drawing without its own <svg> wrapper, placed in a 36-unit box at 20% .. 80%.
sun=$(sed -e 's/^<svg[^>]*>//' -e 's/<\/svg>\s*$//' assets/pictures/ui/sun-smile.svg)
cat >"$tmp/icon.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 60 60">
  <rect width="60" height="60" fill="#9ED8FF"/>
  <g transform="translate(12 12)">$sun</g>
</svg>
SVG
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" "$tmp/icon.svg" -o "web/icon-$size.png"
done
echo "web/icon-192.png web/icon-512.png"
