#!/usr/bin/env bash
# Remakes docs/screens/: every scene as a child first meets it, on three shapes of screen
# (<scene>-16x9.png, <scene>-4x3.png, <scene>-19.5x9.png, taken 3 s in, when the opening
# banners have gone), and every board held mid-drag (<scene>-drag.png: a finger halfway to a
# slot, the piece lifted) and at its finish (<scene>-finish.png: every piece dragged onto its
# slot, one every 20 frames, 1.5 s after the last).
#   tools/screens.sh [path/to/pelita]     (default: build/pelita)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/pelita}
out=docs/screens
mkdir -p "$out"
rm -f "$out"/*.png
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

shot() { # scene frames png size [replay]
    local args=(--headless --strict --scene "$1" --frames "$2" --seed 1 --screenshot "$3" --size "$4")
    [[ -n ${5:-} ]] && args+=(--replay "$5")
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" "${args[@]}" >/dev/null
    echo "$3"
}

# The pieces of a board, each with its slot: the letters of a word board (a template's tiles are
# named "letterN", a tile of its own uses the word-tile template), the animals of an animal board.
pieces() {
    case $1 in
    kata-*)
        local n k
        n=$(grep -o -E '"letter[0-9]"|"template": "word-tile"' "assets/scenes/$1.json" | wc -l)
        for ((k = 1; k <= n; k++)); do echo "Board/huruf$k Board/huruf${k}item"; done
        ;;
    hewan*) for a in beruang kelinci komodo; do echo "Board/$a Board/${a}item"; done ;;
    esac
}

for file in assets/scenes/*.json; do
    scene=$(basename "$file" .json)
    # The intro is a film: its frames are not the game's to show.
    [[ $scene == intro ]] && continue
    shot "$scene" 180 "$out/$scene-16x9.png" 640x360
    shot "$scene" 180 "$out/$scene-4x3.png" 640x480
    shot "$scene" 180 "$out/$scene-19.5x9.png" 780x360

    mapfile -t list < <(pieces "$scene")
    ((${#list[@]} == 0)) && continue
    # Mid-drag: the first piece the child must place (a word's first letter, the bear) is held
    # halfway along a slow drag; the run ends before the finger lifts.
    read -r from to <<<"${list[0]}"
    echo "{\"frame\": 150, \"type\": \"drag\", \"from\": \"$from\", \"to\": \"$to\", \"steps\": 40}" >"$tmp/drag.jsonl"
    shot "$scene" 170 "$out/$scene-drag.png" 640x360 "$tmp/drag.jsonl"

    : >"$tmp/finish.jsonl"
    frame=150
    for pair in "${list[@]}"; do
        read -r from to <<<"$pair"
        echo "{\"frame\": $frame, \"type\": \"drag\", \"from\": \"$from\", \"to\": \"$to\"}" >>"$tmp/finish.jsonl"
        frame=$((frame + 20))
    done
    shot "$scene" $((frame + 90)) "$out/$scene-finish.png" 640x360 "$tmp/finish.jsonl"
done
