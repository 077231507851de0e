#!/usr/bin/env bash
# Builds SDL2, SDL2_image, SDL2_mixer, SDL2_ttf and FreeType for the browser with Debian's
# emscripten, from Debian's own source packages, and prints the folder they were installed to.
#
# The sources come through a private apt setup made from this machine's Debian sources
# (/etc/apt/sources.list and /etc/apt/sources.list.d) with deb-src in place of deb; the
# machine's own apt state is never touched. The result is kept in the cache folder under a key
# made of the package versions, emscripten's version and this script, and reused while the key
# stays the same. Progress goes to stderr; the last line on stdout is the install folder.
#
#   tools/web/build-libs.sh            # build when needed, print the folder
#   PELITA_WEB_JOBS=2 tools/web/build-libs.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
here="$PWD/tools/web"
# shellcheck source=env.sh
source "$here/env.sh"

packages=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype)
root="$PELITA_WEB_CACHE"
apt_dir="$root/apt"
mkdir -p "$root"
exec 9>"$root/.lock"
flock 9  # one build at a time per cache folder

say() { echo "build-libs: $*" >&2; }
die() {
  say "$*"
  exit 1
}

command -v emcmake >/dev/null || die "emscripten is missing (apt-get install emscripten)"
command -v dpkg-source >/dev/null || die "dpkg-source is missing (apt-get install dpkg-dev)"

# --- a private apt setup that knows the Debian source packages --------------------------------

# One-line entries ("deb [options] uri suite components") become deb-src entries. Entries that
# name their own key other than Debian's belong to some other vendor and are left out.
one_line_sources() {
  awk '
    /^[ \t]*#/ || NF == 0 { next }
    $1 == "deb" {
      if ($0 ~ /signed-by=/ && $0 !~ /debian-archive-keyring/) next
      sub(/^[ \t]*deb[ \t]/, "deb-src "); print
    }' "$@"
}

# deb822 stanzas (*.sources) with "Types: deb" become deb-src stanzas, with the same rule.
deb822_sources() {
  awk '
    function flush() {
      if (n > 0 && deb && enabled && (signed == "" || signed ~ /debian-archive-keyring/)) {
        for (i = 1; i <= n; i++) print lines[i]
        print ""
      }
      n = 0; deb = 0; enabled = 1; signed = ""
    }
    BEGIN { n = 0; deb = 0; enabled = 1 }
    NF == 0 { flush(); next }
    /^[ \t]*#/ { next }
    tolower($1) == "types:" {
      for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1
      lines[++n] = "Types: deb-src"; next
    }
    tolower($1) == "enabled:" && tolower($2) == "no" { enabled = 0 }
    tolower($1) == "signed-by:" { signed = $0 }
    { lines[++n] = $0 }
    END { flush() }' "$@"
}

setup_apt() {
  mkdir -p "$apt_dir"/{etc/sources.list.d,etc/preferences.d,lists/partial,cache/archives/partial,state}
  : >"$apt_dir/etc/sources.list.d/debian.sources"
  local lists=() sources=() f
  [ -f /etc/apt/sources.list ] && lists+=(/etc/apt/sources.list)
  for f in /etc/apt/sources.list.d/*.list; do [ -f "$f" ] && lists+=("$f"); done
  for f in /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && sources+=("$f"); done
  if ((${#lists[@]})); then one_line_sources "${lists[@]}"; fi >"$apt_dir/etc/sources.list"
  if ((${#sources[@]})); then deb822_sources "${sources[@]}"; fi >"$apt_dir/etc/sources.list.d/debian.sources"
  [ -s "$apt_dir/etc/sources.list" ] || [ -s "$apt_dir/etc/sources.list.d/debian.sources" ] ||
    die "no Debian package sources found in /etc/apt/sources.list or /etc/apt/sources.list.d"
  cat >"$apt_dir/apt.conf" <<EOF
Dir::State "$apt_dir/state";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
Dir::Etc::SourceList "$apt_dir/etc/sources.list";
Dir::Etc::SourceParts "$apt_dir/etc/sources.list.d";
Dir::Etc::PreferencesParts "$apt_dir/etc/preferences.d";
APT::Sandbox::User "$(id -un)";
EOF
  export APT_CONFIG="$apt_dir/apt.conf"
  if ! apt-get -qq update >&2; then
    # Offline with an index from an earlier run: the versions it names are still good to use.
    compgen -G "$apt_dir/lists/*Sources*" >/dev/null || die "apt-get update of the source index failed"
    say "could not refresh the source index; using the one from an earlier run"
  fi
}

# The version `apt-get source` would fetch, read from the .dsc it would download.
source_version() {
  apt-get source --print-uris -qq "$1" 2>/dev/null |
    sed -n "s/^'[^']*\/$1_\([^']*\)\.dsc' .*/\1/p" | head -n 1 | sed 's/%2[bB]/+/g; s/%3[aA]/:/g; s/%7[eE]/~/g'
}

# --- the key ----------------------------------------------------------------------------------

setup_apt
pins=()
for p in "${packages[@]}"; do
  v="$(source_version "$p")"
  [ -n "$v" ] || die "the source package $p is not in the configured Debian sources"
  pins+=("$p=$v")
done
key="$({
  printf '%s\n' "${pins[@]}" "emscripten=$PELITA_EMSCRIPTEN_VERSION"
  cat "$here/build-libs.sh" "$here/env.sh"
} | sha256sum | cut -c1-16)"
prefix="$root/libs-$key"

if [ -f "$prefix/.complete" ]; then
  say "reusing $prefix"
  echo "$prefix"
  exit 0
fi

# --- fetch, unpack, build ---------------------------------------------------------------------

started=$SECONDS
work="$root/work-$key"
stage="$prefix.partial"
rm -rf "$work" "$stage"
mkdir -p "$work" "$root/sources"
say "building ${pins[*]} with emscripten $PELITA_EMSCRIPTEN_VERSION, $PELITA_WEB_JOBS jobs"

(cd "$root/sources" && apt-get source --download-only -qq "${pins[@]}" >&2)
declare -A tree
for pin in "${pins[@]}"; do
  p="${pin%%=*}"
  v="${pin#*=}"
  dsc="$root/sources/${p}_${v#*:}.dsc"
  [ -f "$dsc" ] || die "apt-get source did not give $dsc"
  # The archive's signed index has vouched for these files already; dpkg-source's own check of
  # the uploader's signature (no Debian keyring here) only talks, so its words go to a log.
  dpkg-source -x "$dsc" "$work/$p" >"$work/$p.unpack.log" 2>&1 || die "unpacking $p failed; see $work/$p.unpack.log"
  tree[$p]="$work/$p"
done

cmake_lib() {
  local name="$1"
  shift
  say "$name"
  emcmake cmake -S "${tree[$name]}" -B "$work/build-$name" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.configure.log" 2>&1 ||
    die "configuring $name failed; see $work/$name.configure.log"
  ninja -C "$work/build-$name" -j "$PELITA_WEB_JOBS" install >"$work/$name.build.log" 2>&1 ||
    die "building $name failed; see $work/$name.build.log"
}

# Configuring runs one small compile-and-link at a time (SDL2's alone makes some 300), so the
# libraries that do not need each other are configured and built side by side: SDL2 with
# FreeType, then the three that need SDL2.
together() {
  local failed=0 pid
  for pid in "$@"; do wait "$pid" || failed=1; done
  ((failed == 0)) || die "a library did not build (see the logs named above)"
}

# SDL2 with what the game uses: video, sound, events, timers, files and its preference folder.
# No joysticks, haptics, sensors, power, locale or URL opening: less to configure and compile.
# (Its checks must link: compiled only, a check for a library such as iconv says yes wrongly.)
cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF &
sdl=$!
cmake_lib freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &
together "$sdl" "$!"

# Pictures: PNG through stb_image and SVG through nanosvg, both built in; nothing else is used.
cmake_lib libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF &
image=$!
# Sound: OGG Vorbis through the built-in stb_vorbis, and WAV.
cmake_lib libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_CMD=OFF &
mixer=$!
cmake_lib libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF &
together "$image" "$mixer" "$!"

printf '%s\n' "${pins[@]}" "emscripten=$PELITA_EMSCRIPTEN_VERSION" >"$stage/versions.txt"
touch "$stage/.complete"
rm -rf "$prefix"
mv "$stage" "$prefix"
rm -rf "$work"
say "done in $((SECONDS - started)) s: $prefix"
echo "$prefix"
