#!/usr/bin/env bash
# Remakes docs/screens/: every scene as a child first meets it, on three shapes of screen
# (<scene>-16x9.png, <scene>-4x3.png, <scene>-19.5x9.png, taken 3 s in, the splash 1.5 s in),
# and every board held mid-drag (<scene>-drag.png: a finger halfway to a slot, the piece
# lifted) and at its finish (<scene>-finish.png: every piece dragged onto its slot, one every
# 20 frames, 1.5 s after the last). The longest word shows its hint after two misses and its
# syllables lit as the finish sounds it out. The quiz and the memory game show their moments
# too: a card tapped before its question was said, a wrong answer, a tap while two cards are
# being checked, and their finish; main-9x16.png shows a phone held upright.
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
    # The splash moves on at 2 s: it is shown once its sun has come up.
    at=180
    [[ $scene == splash ]] && at=100
    shot "$scene" $at "$out/$scene-16x9.png" 640x360
    shot "$scene" $at "$out/$scene-4x3.png" 640x480
    shot "$scene" $at "$out/$scene-19.5x9.png" 780x360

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

# Spelling by ear, on the longest word: two misses (the k tried on the second and third places)
# and the k's place glows while the hand shows the move; then the word spelt and sounded out,
# its first syllable lit as it is said.
printf '%s\n' '{"frame": 200, "type": "drag", "from": "Board/huruf1", "to": "Board/huruf2item", "steps": 12}' \
    '{"frame": 300, "type": "drag", "from": "Board/huruf1", "to": "Board/huruf3item", "steps": 12}' >"$tmp/hint.jsonl"
shot kata-kambing 470 "$out/kata-kambing-hint.png" 640x360 "$tmp/hint.jsonl"
: >"$tmp/spell.jsonl"
for k in 1 2 3 4 5 6 7; do
    echo "{\"frame\": $((150 + 60 * k)), \"type\": \"drag\", \"from\": \"Board/huruf$k\", \"to\": \"Board/huruf${k}item\"}" >>"$tmp/spell.jsonl"
done
shot kata-kambing 670 "$out/kata-kambing-syllables.png" 640x360 "$tmp/spell.jsonl"

# Stickers: a set played through (set 4: apel, baju, bola, each finished and left by its
# arrow), its sticker page with the three stickers landed, the list's page with a star on each
# tile, and the home menu's shelf with three stars.
: >"$tmp/set.jsonl"
for b in 0 1 2; do
    f=$((150 + 330 * b))
    for k in 1 2 3 4; do
        echo "{\"frame\": $((f + 20 * (k - 1))), \"type\": \"drag\", \"from\": \"Board/huruf$k\", \"to\": \"Board/huruf${k}item\"}"
    done
    echo "{\"frame\": $((f + 300)), \"type\": \"click\", \"at\": \"Board/feed_benar/Lanjut\"}"
done >>"$tmp/set.jsonl"
printf '%s\n' '{"frame": 1300, "type": "click", "at": "Tombol/Lanjut"}' '{"frame": 1400, "type": "click", "at": "Kembali"}' >>"$tmp/set.jsonl"
shot kata-apel 1240 "$out/stiker-4-finish.png" 640x360 "$tmp/set.jsonl"
shot kata-apel 1360 "$out/belajar-stickers.png" 640x360 "$tmp/set.jsonl"
shot kata-apel 1460 "$out/main-stickers.png" 640x360 "$tmp/set.jsonl"

# The parents' gate with its first digit typed (seed 1 asks "lima puluh enam"; the 5 is on k4),
# the corner's progress page from a store with six words, three animal boards and a best quiz of
# 40, the question asked again when the voice is silenced, and the rest screen the menu gives
# way to once the day's quarter of an hour is played.
shotd() { # data-dir scene frames png size [replay]
    local args=(--headless --strict --data-dir "$1" --scene "$2" --frames "$3" --seed 1 --screenshot "$4" --size "$5")
    [[ -n ${6:-} ]] && args+=(--replay "$6")
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" "${args[@]}" >/dev/null
    echo "$4"
}
echo '{"frame": 30, "type": "tap", "at": "Gerbang/tombol/k4"}' >"$tmp/gate.jsonl"
shot gerbang 40 "$out/gerbang-typed.png" 640x360 "$tmp/gate.jsonl"
mkdir -p "$tmp/progress"
echo '{"selesai_kata-a": 1, "selesai_kata-air": 1, "selesai_kata-api": 1, "selesai_kata-bus": 1, "selesai_kata-apel": 1, "selesai_kata-kucing": 1, "selesai_hewan1": 1, "selesai_hewan2": 1, "selesai_hewan5": 1, "skor_terbaik": 40}' >"$tmp/progress/store.json"
echo '{"frame": 10, "type": "tap", "at": "Tab/kemajuan"}' >"$tmp/progress.jsonl"
shotd "$tmp/progress" orangtua 30 "$out/orangtua-progress.png" 640x360 "$tmp/progress.jsonl"
echo '{"frame": 10, "type": "click", "at": "Atur/suara/pilihan/v0"}' >"$tmp/silence.jsonl"
shot orangtua 30 "$out/orangtua-silence.png" 640x360 "$tmp/silence.jsonl"
mkdir -p "$tmp/rest"
# The headless runtime's clock says 1 January 2025 (--today).
echo '{"batas_main": 15, "waktu_main": 900, "tanggal_main": 20250101}' >"$tmp/rest/store.json"
shotd "$tmp/rest" main 60 "$out/main-rest.png" 640x360

# A phone held upright: the game asks, with a picture, to turn it.
shot main 180 "$out/main-9x16.png" 360x640

# The quiz, dealt by seed 1 (first gajah, then ikan, sapi, kuda, kucing; the elephant's card
# in the middle): a card tapped before the question has been said shakes and the question is
# said again; a wrong first answer shakes its card while the right one glows and is named; and
# every answer right with its finish.
echo '{"frame": 12, "type": "tap", "at": "Kuis/soal2/pilihan2"}' >"$tmp/early.jsonl"
shot kuis 18 "$out/kuis-early.png" 640x360 "$tmp/early.jsonl"
echo '{"frame": 150, "type": "click", "at": "Kuis/soal2/pilihan1"}' >"$tmp/wrong.jsonl"
shot kuis 156 "$out/kuis-wrong.png" 640x360 "$tmp/wrong.jsonl"
printf '%s\n' '{"frame": 120, "type": "click", "at": "Kuis/soal2/pilihan2"}' \
    '{"frame": 330, "type": "click", "at": "Kuis/soal3/pilihan3"}' \
    '{"frame": 540, "type": "click", "at": "Kuis/soal5/pilihan2"}' \
    '{"frame": 750, "type": "click", "at": "Kuis/soal4/pilihan1"}' \
    '{"frame": 960, "type": "click", "at": "Kuis/soal1/pilihan1"}' >"$tmp/quiz.jsonl"
shot kuis 1230 "$out/kuis-finish.png" 640x360 "$tmp/quiz.jsonl"

# The memory game: the cards are dealt by the seed, so a first run turns them up two by two
# to learn the deal from the trace; then a tap while a pair is checked shows the wait sign, and
# the pairs found one after another end the game.
cards=8
: >"$tmp/look.jsonl"
for ((k = 0; k < cards; k++)); do
    echo "{\"frame\": $((30 + 200 * (k / 2) + 10 * (k % 2))), \"type\": \"tap\", \"at\": \"Grid/$k\"}" >>"$tmp/look.jsonl"
done
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --strict --scene pasangan --frames 900 --seed 1 \
    --replay "$tmp/look.jsonl" --trace "$tmp/look.trace" >/dev/null
declare -A face
for ((k = 0; k < cards; k++)); do
    face[$k]=$(grep "\"object\":\"Grid/$k\"" "$tmp/look.trace" | grep '"event":"picture"' |
        grep -v card-back | head -1 | sed 's/.*"picture":"\([^"]*\)".*/\1/')
done
printf '%s\n' '{"frame": 150, "type": "tap", "at": "Grid/0"}' '{"frame": 160, "type": "tap", "at": "Grid/1"}' \
    '{"frame": 170, "type": "tap", "at": "Grid/2"}' >"$tmp/wait.jsonl"
shot pasangan 176 "$out/pasangan-wait.png" 640x360 "$tmp/wait.jsonl"
: >"$tmp/pairs.jsonl"
frame=150
declare -A done
for ((k = 0; k < cards; k++)); do
    [[ -n ${done[$k]:-} ]] && continue
    for ((j = k + 1; j < cards; j++)); do
        [[ -z ${done[$j]:-} && ${face[$j]} == "${face[$k]}" ]] && break
    done
    done[$k]=1 done[$j]=1
    printf '%s\n' "{\"frame\": $frame, \"type\": \"tap\", \"at\": \"Grid/$k\"}" \
        "{\"frame\": $((frame + 10)), \"type\": \"tap\", \"at\": \"Grid/$j\"}" >>"$tmp/pairs.jsonl"
    frame=$((frame + 200))
done
# The last pair at the moment of its praise, and the finish after it.
shot pasangan $((frame - 200 + 40)) "$out/pasangan-pair.png" 640x360 "$tmp/pairs.jsonl"
shot pasangan $((frame + 120)) "$out/pasangan-finish.png" 640x360 "$tmp/pairs.jsonl"
