#!/usr/bin/env bash
# Makes the intro clip, assets/video/intro.webm, from the game's own pictures and font and a
# jingle made with SoX: the meadow fades in, the sun slides down, five animals pop up one by
# one, each with a bell note, and the game's name bounces in on a chord.
# The result is committed, so building the game never needs this script. Run it from anywhere:
#   tools/make-intro.sh
# Running it again gives the same bytes: fixed encoder settings, one thread, no time stamps.
set -euo pipefail
cd "$(dirname "$0")/.."

W=960
H=540
FPS=30
SECONDS_LONG=4
RATE=48000  # Opus works at 48 kHz
OUT=assets/video/intro.webm
FONT=assets/fonts/Andika-Bold.ttf
export SOX_OPTS=-R  # sox's fixed seed

log() { printf '== %s\n' "$*"; }

# ---------------------------------------------------------------- tools
# Only what this script needs; the game itself needs none of it.
install_tools() {
    local pkgs=(ffmpeg sox librsvg2-bin)
    bash scripts/install-packages.sh "${pkgs[@]}"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# ---------------------------------------------------------------- the cast
# name : when it pops up (s) : bell note (semitones from A4), rising along C major pentatonic.
ANIMALS=(cat:0.50:3 rabbit:0.75:5 bear:1.00:7 duck:1.25:10 dog:1.50:12)
SIZE=150          # each animal's picture, in pixels
POP=0.45          # how long a pop takes (s)
TITLE_AT=1.90     # when the name bounces in (s)
TITLE_SIZE=150    # its final font size (px)
FADE_OUT=0.45     # gentle fade to white at the end (s)

# ---------------------------------------------------------------- pictures
make_pictures() {
    log "pictures"
    rsvg-convert -w "$W" -h "$H" assets/pictures/backgrounds/meadow.svg -o "$tmp/back.png"
    rsvg-convert -w 130 -h 130 assets/pictures/ui/sun-smile.svg -o "$tmp/sun.png"
    local entry
    for entry in "${ANIMALS[@]}"; do
        local name="${entry%%:*}"
        rsvg-convert -w "$SIZE" -h "$SIZE" "assets/pictures/animals/$name.svg" -o "$tmp/$name.png"
    done
}

# The filter graph: background, sun, animals, name. An animal rises from below the frame and
# overshoots a little before it settles (an "ease out back" curve), which reads as a pop.
ease() {  # ease "start" "length": 0 before start, 1 once settled, a little over 1 between
    local p="clip((t-$1)/$2\\,0\\,1)"
    printf '(1+2.70158*pow(%s-1\\,3)+1.70158*pow(%s-1\\,2))' "$p" "$p"
}

filter_graph() {
    local n=${#ANIMALS[@]} gap row_y graph last="[bg]" i=0 entry
    gap=$(((W - n * SIZE) / (n + 1)))
    row_y=$((H - SIZE - 40))
    graph="[0:v]format=rgba,fade=t=in:st=0:d=0.4:color=white[bg];"
    graph+="[1:v]format=rgba[sun];"
    # The smiling sun comes down onto the meadow's own sun (at 1010,150 of its 1280x720).
    graph+="$last[sun]overlay=x=$((1010 * W / 1280 - 65)):y='$((150 * H / 720 - 65))-220*(1-$(ease 0.10 0.60))'[s0];"
    last="[s0]"
    for entry in "${ANIMALS[@]}"; do
        IFS=: read -r _ at _ <<<"$entry"
        local x=$((gap + i * (SIZE + gap)))
        graph+="[$((i + 2)):v]format=rgba[a$i];"
        graph+="$last[a$i]overlay=x=$x:y='$row_y+$((SIZE + 60))*(1-$(ease "$at" "$POP"))'[o$i];"
        last="[o$i]"
        i=$((i + 1))
    done
    # The name grows from nothing to a little too big and back, in the game's own font, with
    # a white rim so it reads on the sky.
    local size="$TITLE_SIZE*$(ease "$TITLE_AT" 0.5)"
    graph+="${last}drawtext=fontfile=$FONT:text=Pelita:fontsize='max(1\\,$size)':fontcolor=0x7A4FB0"
    graph+=":borderw=8:bordercolor=white:shadowx=4:shadowy=6:shadowcolor=0x7A4FB0@0.25"
    graph+=":x=(w-text_w)/2:y=150-text_h/2:enable='gte(t\\,$TITLE_AT)',"
    graph+="fade=t=out:st=$(awk -v s="$SECONDS_LONG" -v f="$FADE_OUT" 'BEGIN{print s-f}'):d=$FADE_OUT:color=white,"
    graph+="format=yuv420p[v]"
    printf '%s' "$graph"
}

# ---------------------------------------------------------------- jingle
# Soft sine bells as in make-assets.sh: a short attack, a long even decay, a quiet overtone.
bell() {  # bell file seconds semitones-from-A4
    local out="$1" dur="$2" f="$3" tail
    tail=$(awk -v d="$dur" 'BEGIN{print d-0.01}')
    sox -n -r "$RATE" -c 1 -b 16 "$tmp/fund.wav" synth "$dur" sine "%$f" fade t 0.008 "$dur" "$tail" gain -1
    sox -n -r "$RATE" -c 1 -b 16 "$tmp/over.wav" synth "$dur" sine "%$((f + 12))" fade t 0.004 "$dur" "$tail" gain -1
    sox -m -v 0.7 "$tmp/fund.wav" -v 0.15 "$tmp/over.wav" "$out"
}

make_jingle() {
    log "jingle"
    local parts=() i=0 entry
    for entry in "${ANIMALS[@]}"; do
        IFS=: read -r _ at note <<<"$entry"
        bell "$tmp/n$i.wav" 0.9 "$note"
        sox "$tmp/n$i.wav" "$tmp/p$i.wav" pad "$at"
        parts+=("$tmp/p$i.wav")
        i=$((i + 1))
    done
    # C major over the name: C5 E5 G5 and C6 on top, ringing out to the end.
    local note
    for note in 3 7 10 15; do
        bell "$tmp/n$i.wav" 1.9 "$note"
        sox "$tmp/n$i.wav" "$tmp/p$i.wav" pad "$TITLE_AT"
        parts+=("$tmp/p$i.wav")
        i=$((i + 1))
    done
    # -G: headroom for the reverb's peaks, which norm takes back at the end.
    sox -G -m "${parts[@]}" "$tmp/dry.wav" pad 0 1 reverb 30 50 60
    # Cut to the clip's length with a short fade, then level it as the game's other sounds.
    sox "$tmp/dry.wav" "$tmp/cut.wav" trim 0 "$SECONDS_LONG" fade q 0 "$SECONDS_LONG" "$FADE_OUT"
    sox "$tmp/cut.wav" "$tmp/jingle.wav" norm -6
}

# ---------------------------------------------------------------- encoding
encode() {
    log "encoding"
    local inputs=(-loop 1 -framerate "$FPS" -i "$tmp/back.png" -loop 1 -framerate "$FPS" -i "$tmp/sun.png")
    local entry
    for entry in "${ANIMALS[@]}"; do inputs+=(-loop 1 -framerate "$FPS" -i "$tmp/${entry%%:*}.png"); done
    inputs+=(-i "$tmp/jingle.wav")
    mkdir -p "$(dirname "$OUT")"
    # VP9 at constant quality, one thread and no row threading so the output never depends on
    # the machine's cores; Opus for the sound; bitexact drops version strings and random ids.
    ffmpeg -hide_banner -loglevel error -y -threads 1 "${inputs[@]}" \
        -filter_complex "$(filter_graph)" -filter_complex_threads 1 \
        -map "[v]" -map "$((${#ANIMALS[@]} + 2)):a" -t "$SECONDS_LONG" -r "$FPS" \
        -c:v libvpx-vp9 -b:v 0 -crf 36 -deadline good -cpu-used 1 -threads 1 -row-mt 0 -g 60 \
        -pix_fmt yuv420p -colorspace smpte170m -color_primaries smpte170m -color_trc smpte170m \
        -c:a libopus -b:a 48k -ar "$RATE" \
        -fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1 \
        "$OUT"
}

# ---------------------------------------------------------------- checks
check() {
    log "checking"
    local size length
    size=$(stat -c %s "$OUT")
    length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$OUT")
    echo "intro: $size bytes, $length s, $(ffprobe -v error -select_streams v -show_entries stream=width,height,r_frame_rate -of csv=p=0 "$OUT")"
    # A few hundred KB at most: more means a wrong encoder setting.
    [ "$size" -lt 400000 ] || { echo "the intro exceeds 400 KB" >&2; return 1; }
}

install_tools
make_pictures
make_jingle
encode
check
# A package finds the files through the index: it lists what was just made.
tools/write-asset-index.sh
