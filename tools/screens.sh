#!/usr/bin/env bash
# Renders every word board as the child leaves it when done: each letter of the word is dragged
# onto its slot, one every 20 frames, and the last frame goes to docs/screens/<scene>.png.
#   tools/screens.sh [path/to/pelita]     (default: build/pelita)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/pelita}
out=docs/screens
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for file in assets/scenes/kata-*.json; do
    scene=$(basename "$file" .json)
    # A scene names each of its letters once: "letterN" for a template's tiles, or a tile of its own.
    letters=$(grep -o -E '"letter[0-9]"|"template": "word-tile"' "$file" | wc -l)
    replay="$tmp/$scene.jsonl"
    : >"$replay"
    for ((k = 1; k <= letters; k++)); do
        echo "{\"frame\": $((10 + 20 * (k - 1))), \"type\": \"drag\", \"from\": \"Board/huruf$k\", \"to\": \"Board/huruf${k}item\"}" >>"$replay"
    done
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --strict --scene "$scene" --frames 200 --seed 1 \
        --replay "$replay" --screenshot "$out/$scene.png" --size 640x360
    echo "$out/$scene.png"
done
