#!/usr/bin/env bash
# Remakes the game's pictures, fonts and sounds under assets/.
# The results are committed, so building the game never needs this script; it exists so
# every asset can be traced back to its source and made again. Run it from anywhere:
#   tools/make-assets.sh
set -euo pipefail
cd "$(dirname "$0")/.."

TWEMOJI_VERSION=15.0.0
ANDIKA_DIR=/usr/share/fonts/truetype/andika
ANDIKA_DOC=/usr/share/doc/fonts-sil-andika
RATE=22050
# Fixed seeds for noise and for the Ogg stream serial: remaking the sounds then gives the
# same bytes, so a rerun does not show up as changed files.
export SOX_OPTS=-R

log() { printf '== %s\n' "$*"; }

# ---------------------------------------------------------------- tools
# Machines are handed out fresh, so nothing installed by hand can be relied on.
install_tools() {
    local pkgs=(espeak-ng sox libsox-fmt-all fonts-sil-andika)
    # Some images ship node with npm bundled in the nodejs package; Debian's separate npm
    # package would conflict with that, so only ask for it when there is no npm at all.
    command -v npm >/dev/null 2>&1 || pkgs+=(nodejs npm)
    bash scripts/install-packages.sh "${pkgs[@]}"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# ---------------------------------------------------------------- pictures
# Twemoji files are named by codepoint; the game wants readable names, and only the
# handful it shows, so the rest of the package never enters the repo.
ANIMALS=(
    bear:1f43b rabbit:1f430 lizard:1f98e cat:1f431 dog:1f436 elephant:1f418
    giraffe:1f992 chicken:1f414 fish:1f41f cow:1f42e horse:1f434
    duck:1f986 bird:1f426 butterfly:1f98b
    rooster:1f413 turtle:1f422 crab:1f980 mouse:1f42d lion:1f981 bee:1f41d
    penguin:1f427 whale:1f433 octopus:1f419
)
# The memory game's animals. Its folder is read in file-name order, hence the letter prefixes;
# after the prefix comes the animal's name, which is also the name of the clip (kata-<name>)
# said when its pair is found. Each game deals four of them.
BINATANG=(
    a-kucing:1f431 b-anjing:1f436 c-gajah:1f418 d-ikan:1f41f
    e-burung:1f426 f-singa:1f981 g-katak:1f438 h-penguin:1f427
)
UI=(
    star:2b50 sun-smile:1f31e hand:1f446 hand-right:1f449
    sparkles:2728 home:1f3e0 arrow-left:2b05 arrow-right:27a1
    check:2705 cross:274c balloon:1f388 speaker:1f50a
    apple:1f34e play:25b6 retry:1f504 music:1f3b5 trophy:1f3c6 question:2753
    heart:2764 letters:1f524 numbers:1f522
    hourglass:23f3 lock:1f512 speaker-off:1f507 speaker-low:1f509 hand-down:1f447
)
# Clue pictures that only the word boards show (their animals too, which no other game uses).
THINGS=(
    mother:1f469 fire:1f525 ball:26bd flower:1f33c water:1f4a7 sweet-potato:1f360
    bag:1f45c clock:23f0 cake:1f370 bus:1f68c cap:1f9e2 bread:1f35e ribbon:1f380 shirt:1f455
    snake:1f40d goat:1f410
)
# The animals of the animal boards, whose slots show their shadows. A face drawn from the front
# would cast a round blot like any other, so a board's three are chosen to differ in outline.
SHADOWS=(
    bear rabbit lizard cow horse rooster fish turtle crab cat dog mouse
    lion elephant giraffe bird butterfly bee penguin whale octopus
)
HANDMADE_UI=(card-back slot ring tile button panel round turn-device glow)
BACKGROUNDS=(meadow sky sea room)

# Twemoji only carries a 36-unit viewBox, which SDL_image would rasterise at 36x36 px when
# asked for the natural size; a larger intrinsic size keeps plain IMG_Load sharp.
copy_emoji() {
    local src="$1" dst="$2"
    [ -f "$src" ] || { echo "missing twemoji file $src" >&2; exit 1; }
    if grep -q '<svg[^>]* width=' "$src"; then
        cp "$src" "$dst"
    else
        sed 's/<svg /<svg width="256" height="256" /' "$src" >"$dst"
    fi
}

# A memory card's face: the animal on a light card of the back's shape, so a card turned up
# still looks like a card among the others.
card_face() {
    local src="$1" dst="$2" inner
    [ -f "$src" ] || { echo "missing twemoji file $src" >&2; exit 1; }
    inner=$(sed -e 's/^<svg[^>]*>//' -e 's#</svg>[[:space:]]*$##' "$src")
    {
        echo '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
        echo '  <rect x="6" y="10" width="244" height="242" rx="34" fill="#C9A86A" opacity="0.35"/>'
        echo '  <rect x="6" y="4" width="244" height="242" rx="34" fill="#FFF8E8" stroke="#FFFFFF" stroke-width="6"/>'
        echo "  <g transform=\"translate(38 32) scale(5)\">$inner</g>"
        echo '</svg>'
    } >"$dst"
}

# nanosvg (inside SDL_image) applies opacity shape by shape, so a translucent fill would
# darken wherever the emoji's parts overlap; one opaque slate colour keeps the outline
# clean, and the game can fade it further when drawing.
make_shadow() {
    local src="$1" dst="$2" ink="#707789"
    sed -E \
        -e "s/fill=\"#[0-9A-Fa-f]{3,8}\"/fill=\"$ink\"/g" \
        -e "s/stroke=\"#[0-9A-Fa-f]{3,8}\"/stroke=\"$ink\"/g" \
        -e "s/fill:[[:space:]]*#[0-9A-Fa-f]{3,8}/fill:$ink/g" \
        -e "s/stroke:[[:space:]]*#[0-9A-Fa-f]{3,8}/stroke:$ink/g" \
        -e "s/<svg /<svg fill=\"$ink\" /" \
        "$src" >"$dst"
}

make_pictures() {
    log "pictures"
    npm install --silent --no-audit --no-fund --prefix "$tmp/npm" "@twemoji/svg@$TWEMOJI_VERSION" >/dev/null
    local tw="$tmp/npm/node_modules/@twemoji/svg"
    rm -rf assets/pictures
    mkdir -p assets/pictures/{animals,binatang,ui,things,backgrounds}
    local pair
    for pair in "${ANIMALS[@]}"; do copy_emoji "$tw/${pair#*:}.svg" "assets/pictures/animals/${pair%%:*}.svg"; done
    for pair in "${BINATANG[@]}"; do card_face "$tw/${pair#*:}.svg" "assets/pictures/binatang/${pair%%:*}.svg"; done
    for pair in "${UI[@]}"; do copy_emoji "$tw/${pair#*:}.svg" "assets/pictures/ui/${pair%%:*}.svg"; done
    for pair in "${THINGS[@]}"; do copy_emoji "$tw/${pair#*:}.svg" "assets/pictures/things/${pair%%:*}.svg"; done
    local a
    for a in "${SHADOWS[@]}"; do make_shadow "assets/pictures/animals/$a.svg" "assets/pictures/animals/$a-shadow.svg"; done
    for a in "${HANDMADE_UI[@]}"; do cp "tools/assets/$a.svg" "assets/pictures/ui/$a.svg"; done
    for a in "${BACKGROUNDS[@]}"; do cp "tools/assets/$a.svg" "assets/pictures/backgrounds/$a.svg"; done
}

# ---------------------------------------------------------------- fonts
# Debian ships the OFL only inside its machine-readable copyright file, so the licence
# text is cut out of the one licence stanza that has a body (Debian indents it and
# writes blank lines as " .").
make_fonts() {
    log "fonts"
    rm -rf assets/fonts
    mkdir -p assets/fonts
    cp "$ANDIKA_DIR/Andika-Regular.ttf" "$ANDIKA_DIR/Andika-Bold.ttf" assets/fonts/
    awk '
        /^License: OFL-1.1/ { armed = 1; next }
        armed && !inside && /^ / { inside = 1 }
        inside && /^ / { line = substr($0, 2); if (line == ".") line = ""; print line; next }
        inside { exit }
        { armed = 0 }
    ' "$ANDIKA_DOC/copyright" >assets/fonts/OFL.txt
    grep -q "SIL OPEN FONT LICENSE Version 1.1" assets/fonts/OFL.txt \
        || { echo "could not extract the OFL text" >&2; exit 1; }
}

# ---------------------------------------------------------------- sounds
S="$tmp/snd"
OUT=assets/sounds

# Every intermediate file shares one format so sox can join and mix them directly.
# A fade measured from the end ("-0") goes wrong after reverb or norm in the same chain
# (sox no longer knows the length and cuts the sound short), so such fades come first in
# a chain of their own, and norm always comes last.
fmt() { printf -- '-r %s -c 1 -b 16' "$RATE"; }

to_ogg() { sox "$1" -C "${3:-5}" "$2"; }

# ---------------------------------------------------------------- voice
# Every spoken clip, its text and how it is said, is one line of tools/voice.txt; docs/voice.md
# is written from it for whoever records the clips. A recording in assets-src/voice/<clip>.wav
# (or .ogg, .flac) replaces the synthetic voice of that clip.
VOICE_TABLE=tools/voice.txt
RECORDINGS=assets-src/voice

# espeak-ng's Indonesian voice on its softer female variant, whose wide pitch range gives the
# lines a tune; slow for words and tasks, a little quicker and brighter for praise. A letter's
# name or a syllable is one sound, slow still but short, so the board can say it the moment a
# tile is touched and sound a word out without dragging; a miss is quick, as a kind aside.
# Each style: speed, pitch, pitch range, word gap, and the room left after the line for its
# echo (shorter for the clips that must stay short).
style_of() {
    case "$1" in
        word) echo "100 55 high 2 0.16" ;;
        task) echo "120 55 high 3 0.16" ;;
        praise) echo "118 62 x-high 4 0.16" ;;
        sound) echo "140 55 high 2 0.1" ;;
        miss) echo "180 55 high 2 0.06" ;;
        *) echo "unknown voice style '$1' in $VOICE_TABLE" >&2; exit 1 ;;
    esac
}

espeak_line() {
    local text="$1" style="$2" out="$3" speed pitch range gap
    read -r speed pitch range gap _ < <(style_of "$style")
    # The space before the closing tag ends a line given as espeak phonemes ([[...]]), which
    # would otherwise read the tag out; after plain text it changes nothing.
    espeak-ng -m -v id+f2 -s "$speed" -p "$pitch" -g "$gap" -w "$out" \
        "<speak><prosody range=\"$range\">$text </prosody></speak>"
}

# The silence around a line trimmed, so clips start the moment they are triggered.
trim_silence() {
    # shellcheck disable=SC2046
    sox "$1" $(fmt) "$2" silence 1 0.01 0.3% reverse silence 1 0.01 0.3% reverse
}

recording_of() {
    local f
    for f in "$RECORDINGS/$1".wav "$RECORDINGS/$1".ogg "$RECORDINGS/$1".flac; do
        [ -f "$f" ] && { echo "$f"; return; }
    done
    return 0
}

# One clip of the table into a WAV: a recording when there is one (only cleaned up and made as
# loud as the rest), else the synthetic voice with a light warmth: a little body, softer
# highs and a small room around it.
voice() {
    local clip="$1" style="$2" text="$3" out="$4" rec
    rec=$(recording_of "$clip")
    if [ -n "$rec" ]; then
        trim_silence "$rec" "$S/trim.wav"
        sox "$S/trim.wav" "$out" highpass 70 pad 0.02 0.08 norm -1
        return
    fi
    local tail
    read -r _ _ _ _ tail < <(style_of "$style")
    espeak_line "$text" "$style" "$S/raw.wav"
    trim_silence "$S/raw.wav" "$S/trim.wav"
    sox "$S/trim.wav" "$S/soft.wav" fade q 0.005 -0 0.04 highpass 90 bass +2 180 treble -1.5 5000 pad 0.02 "$tail"
    sox "$S/soft.wav" "$out" reverb 15 60 30 100 0 -8 norm -1
}

# The table: clip|style|text as shown|text as spoken (when it differs). Blank lines and lines
# starting with # are notes.
voice_lines() { grep -v -e '^#' -e '^[[:space:]]*$' "$VOICE_TABLE"; }

# Answers that were not right begin with the soft "not quite" notes: a miss, heard often while
# a piece is dragged about, with the short ones so the whole line stays brief; the quiz's
# "this was the ..." with the full ones. Prints which, or nothing.
not_quite_notes() {
    case "$1" in
        coba-lagi | hampir | lagi-yuk) echo short ;;
        ini-*) echo full ;;
    esac
}

make_speech() {
    local clip style text spoken notes
    while IFS='|' read -r clip style text spoken; do
        voice "$clip" "$style" "${spoken:-$text}" "$S/v.wav"
        notes=$(not_quite_notes "$clip")
        case "$notes" in
            short) sox "$S/boop-short.wav" "$S/gap-short.wav" "$S/v.wav" "$S/fb.wav" && mv "$S/fb.wav" "$S/v.wav" ;;
            full) sox "$S/boop.wav" "$S/gap.wav" "$S/v.wav" "$S/fb.wav" && mv "$S/fb.wav" "$S/v.wav" ;;
        esac
        to_ogg "$S/v.wav" "$OUT/$clip.ogg"
    done < <(voice_lines)
}

write_voice_doc() {
    local clip style text spoken
    {
        echo "# The game's voice"
        echo
        echo "Every clip the game says, with its text. The clips are made by \`tools/make-assets.sh\` with"
        echo "espeak-ng's Indonesian voice; a recording replaces a clip when it is saved as"
        echo "\`assets-src/voice/<clip>.wav\` (or \`.ogg\`, \`.flac\`): one voice, a quiet room, the line said"
        echo "warmly and clearly for a small child, a short silence before and after. Then run"
        echo "\`tools/make-assets.sh\` again; it trims the silence, evens the loudness and writes"
        echo "\`assets/sounds/<clip>.ogg\`. Clips marked *not quite* begin with two soft low notes (a"
        echo "quicker pair before a miss), which the script adds before the recording too. Some clips must"
        echo "stay short, and the script checks them: a miss under 1.2 s with its notes, a letter's name"
        echo "(\`huruf-\`) under 0.8 s, a syllable (\`suku-\`) under 0.7 s."
        echo
        echo "This file is written by \`tools/make-assets.sh\` from \`tools/voice.txt\`; change that list."
        echo
        echo "| clip | text | how |"
        echo "|---|---|---|"
        while IFS='|' read -r clip style text spoken; do
            local how
            case "$style" in
                word) how="slowly and clearly" ;;
                task) how="calmly, as a friendly instruction" ;;
                praise) how="pleased, with a rising tune" ;;
                sound) how="slowly and clearly, one short sound" ;;
                miss) how="kindly, lightly and quickly" ;;
            esac
            [ -n "$(not_quite_notes "$clip")" ] && how="$how; *not quite*"
            echo "| \`$clip\` | $text | $how |"
        done < <(voice_lines)
    } >docs/voice.md
}

# A soft sine note: a short attack and a long even decay sound like a toy bell
# rather than a beep; a quiet overtone an octave up adds brightness without harshness.
# Args: file seconds frequency-or-%semitones [overtone-volume]
bell() {
    local out="$1" dur="$2" f="$3" over="${4:-0.25}" up tail
    if [ "${f#%}" != "$f" ]; then up="%$((${f#%} + 12))"; else up=$(awk -v f="$f" 'BEGIN{print f*2}'); fi
    tail=$(awk -v d="$dur" 'BEGIN{print d-0.01}')
    # shellcheck disable=SC2046
    sox -n $(fmt) "$S/fund.wav" synth "$dur" sine "$f" fade t 0.008 "$dur" "$tail"
    # shellcheck disable=SC2046
    sox -n $(fmt) "$S/over.wav" synth "$dur" sine "$up" fade t 0.004 "$dur" "$tail"
    sox -m -v 0.7 "$S/fund.wav" -v "$(awk -v o="$over" 'BEGIN{print o*0.7}')" "$S/over.wav" "$out"
}

silence_wav() {
    # shellcheck disable=SC2046
    sox -n $(fmt) "$1" trim 0 "$2"
}

# A falling pair of low sine notes: says "not quite" without startling a small child.
# Args: file [first-note-seconds its-fade-out second-note-seconds its-fade-out]
soft_boop() {
    local out="$1" d1="${2:-0.16}" f1="${3:-0.1}" d2="${4:-0.28}" f2="${5:-0.22}"
    # shellcheck disable=SC2046
    sox -n $(fmt) "$S/b1.wav" synth "$d1" sine 392 fade h 0.02 "$d1" "$f1"
    # shellcheck disable=SC2046
    sox -n $(fmt) "$S/b2.wav" synth "$d2" sine 330 fade h 0.02 "$d2" "$f2"
    sox "$S/b1.wav" "$S/b2.wav" "$out" lowpass 1500 norm -10
}

# The notes that lead into a "not quite" answer, and the breath after them; the short pair is
# the same two notes, quicker, for a miss line that must stay brief.
make_feedback_notes() {
    soft_boop "$S/boop.wav"
    silence_wav "$S/gap.wav" 0.12
    soft_boop "$S/boop-short.wav" 0.07 0.045 0.11 0.08
    silence_wav "$S/gap-short.wav" 0.03
}

make_fanfare() {
    # C5 E5 G5 rising, then C6 over the whole chord, held and ringing out.
    local notes=("%3:0.00:0.55" "%7:0.14:0.55" "%10:0.28:0.6" "%15:0.44:1.15"
                 "%3:0.44:1.1" "%7:0.44:1.1" "%10:0.44:1.1")
    local i=0 entry parts=()
    for entry in "${notes[@]}"; do
        IFS=: read -r f at dur <<<"$entry"
        bell "$S/n$i.wav" "$dur" "$f" 0.3
        sox "$S/n$i.wav" "$S/p$i.wav" pad "$at"
        parts+=("$S/p$i.wav")
        i=$((i + 1))
    done
    sox -m "${parts[@]}" "$S/wet.wav" pad 0 0.3 reverb 35 50 70
    sox "$S/wet.wav" "$S/fan.wav" fade q 0 -0 0.3 norm -1
    to_ogg "$S/fan.wav" "$OUT/fanfare.ogg"
}

# The moment a board is finished: two quick high bell notes rising a fourth (G6 then C7), soft
# and short, so the praise word spoken over it stays clear. A small room, less than the
# fanfare's, and well under its loudness.
make_ting() {
    bell "$S/t1.wav" 0.22 %22 0.2
    bell "$S/t2.wav" 0.36 %27 0.2
    sox "$S/t2.wav" "$S/t2late.wav" pad 0.09
    sox -m "$S/t1.wav" "$S/t2late.wav" "$S/tdry.wav" pad 0 0.05 reverb 20 50 40
    sox "$S/tdry.wav" "$S/ting.wav" fade q 0 -0 0.08 norm -9
    to_ogg "$S/ting.wav" "$OUT/ting.ogg"
}

make_effects() {
    # shellcheck disable=SC2046
    sox -n $(fmt) "$S/click.wav" synth 0.035 sine 1500-700 fade q 0.001 0.035 0.03 lowpass 4000 norm -6
    to_ogg "$S/click.wav" "$OUT/click.ogg"
    # Hover fires often, so it must be barely there.
    # shellcheck disable=SC2046
    sox -n $(fmt) "$S/hover.wav" synth 0.025 sine 2200 fade q 0.002 0.025 0.02 norm -16
    to_ogg "$S/hover.wav" "$OUT/hover.ogg"

    # A short swish of filtered noise, like a card turning over.
    # shellcheck disable=SC2046
    sox -n $(fmt) "$S/flip.wav" synth 0.16 pinknoise band 1600 1200 fade h 0.05 0.16 0.1 norm -7
    to_ogg "$S/flip.wav" "$OUT/flip.ogg"
}

# Eight bars at 100 bpm in C major pentatonic over a soft chord pad. The pentatonic scale
# has no clashing intervals, so the tune stays calm over every chord and never nags.
make_music() {
    local beat=0.6
    # note (semitones from A4, or r for a rest) : beats
    local melody=(
        7:1 10:1 12:1 10:1   7:1 5:1 3:2
        5:1 7:1 10:1 7:1     5:3 r:1
        7:1 10:1 12:1 15:1   12:1 10:1 7:2
        5:1 7:1 5:1 0:1      3:3 r:1
    )
    local i=0 entry parts=()
    for entry in "${melody[@]}"; do
        local n="${entry%%:*}" beats="${entry#*:}"
        local dur
        dur=$(awk -v b="$beats" -v t="$beat" 'BEGIN{print b*t}')
        if [ "$n" = r ]; then
            silence_wav "$S/m$i.wav" "$dur"
        else
            bell "$S/m$i.wav" "$dur" "%$n" 0.15
        fi
        parts+=("$S/m$i.wav")
        i=$((i + 1))
    done
    sox "${parts[@]}" "$S/melody.wav"

    # One chord a bar: C Am F G C Am G C, low and hushed under the tune.
    # Voiced an octave below the tune: lower still would vanish on tablet speakers.
    local chords=("-9 -5 -2" "-12 -9 -5" "-16 -12 -9" "-14 -10 -7"
                  "-9 -5 -2" "-12 -9 -5" "-14 -10 -7" "-9 -5 -2")
    local bar=2.4 c pads=()
    i=0
    for c in "${chords[@]}"; do
        read -r a b d <<<"$c"
        sox -n -r "$RATE" -c 3 -b 16 "$S/chord.wav" synth "$bar" triangle "%$a" triangle "%$b" triangle "%$d"
        sox "$S/chord.wav" -c 1 "$S/pad$i.wav" remix 1,2,3 lowpass 900 fade h 0.25 "$bar" 0.5
        pads+=("$S/pad$i.wav")
        i=$((i + 1))
    done
    sox "${pads[@]}" "$S/pad.wav"

    sox -m -v 1.0 "$S/melody.wav" -v 0.3 "$S/pad.wav" "$S/loop.wav"
    # Reverb over two copies, keeping the second: its start then carries the echo of the
    # first copy's end, so the file loops without a dry gap or click.
    local len
    len=$(sox --i -D "$S/loop.wav")
    sox "$S/loop.wav" "$S/loop.wav" "$S/twice.wav" reverb 45 50 80
    sox "$S/twice.wav" "$S/music.wav" trim "$len" "$len" norm -10
    # The longest clip by far; a notch lower quality is inaudible in soft background music.
    to_ogg "$S/music.wav" "$OUT/music.ogg" 4
}

make_sounds() {
    log "sounds"
    rm -rf "$OUT"
    mkdir -p "$OUT" "$S"
    make_feedback_notes
    make_speech
    write_voice_doc
    make_fanfare
    make_ting
    make_effects
    make_music
}

# ---------------------------------------------------------------- checks
check() {
    log "checking"
    local f bad=0
    for f in "$OUT"/*.ogg; do
        sox --i "$f" >/dev/null 2>&1 || { echo "unreadable: $f" >&2; bad=1; }
    done
    # Letters, syllables, misses and the finish chime play while the child is still busy with
    # the board, so they must end quickly; a recording that runs long is caught here.
    local clip limit
    for f in "$OUT"/*.ogg; do
        clip=$(basename "$f" .ogg)
        case "$clip" in
            huruf-*) limit=0.8 ;;
            suku-*) limit=0.7 ;;
            ting) limit=0.6 ;;
            *) if [ "$(not_quite_notes "$clip")" = short ]; then limit=1.2; else continue; fi ;;
        esac
        awk -v d="$(sox --i -D "$f")" -v l="$limit" 'BEGIN{exit !(d < l)}' \
            || { echo "too long (over $limit s): $f" >&2; bad=1; }
    done
    local pics snd
    pics=$(du -sb assets/pictures | cut -f1)
    snd=$(du -sb "$OUT" | cut -f1)
    echo "pictures: $(find assets/pictures -type f | wc -l) files, $pics bytes"
    echo "sounds:   $(find "$OUT" -type f | wc -l) files, $snd bytes"
    echo "fonts:    $(find assets/fonts -type f | wc -l) files, $(du -sb assets/fonts | cut -f1) bytes"
    # Size limits keep the repo and the download small; exceeding them usually means a
    # wrong codec setting or a stray file.
    [ "$pics" -lt 1000000 ] || { echo "pictures exceed 1 MB" >&2; bad=1; }
    [ "$snd" -lt 2100000 ] || { echo "sounds exceed 2 MB" >&2; bad=1; }
    return "$bad"
}

install_tools
make_pictures
make_fonts
make_sounds
check
# A package finds the files through the index: it lists what was just made.
tools/write-asset-index.sh
