# Sourced by the browser build's scripts: where emscripten and the built libraries are kept.
# Everything lives outside the source tree, in the user's cache folder, so that a second build
# (and a CI run with that folder kept) reuses it.

PELITA_WEB_CACHE="${PELITA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelita-web}"
PELITA_EMSCRIPTEN_VERSION="$(cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null | tr -d '"' || true)"
# Debian's emscripten ships its system libraries prebuilt (libc, libc++ with and without
# WebAssembly exceptions, ...) in a read-only, frozen cache. Ours is writable, so that a variant
# it lacks can still be made and kept, and starts as a copy of Debian's made of symbolic links:
# nothing that Debian built is built again, which on two cores saves minutes.
export EM_CACHE="$PELITA_WEB_CACHE/emcache-${PELITA_EMSCRIPTEN_VERSION:-unknown}"
export EM_FROZEN_CACHE=""  # empty is false to emscripten's config
pelita_debian_emcache=/usr/share/emscripten/cache
if [ ! -e "$EM_CACHE/.seeded" ] && [ -d "$pelita_debian_emcache/sysroot" ]; then
  mkdir -p "$EM_CACHE"
  cp -rs "$pelita_debian_emcache/." "$EM_CACHE/" 2>/dev/null || true
  # Emscripten takes its lock by writing this file: it must be our own.
  rm -f "$EM_CACHE/cache.lock" && : >"$EM_CACHE/cache.lock"
  : >"$EM_CACHE/.seeded"
fi
# Emscripten's JavaScript tools need Debian's node modules (acorn).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# Debian's python3, whatever else is first on PATH.
[ -x /usr/bin/python3 ] && export EMSDK_PYTHON=/usr/bin/python3
PELITA_WEB_JOBS="${PELITA_WEB_JOBS:-$(nproc)}"
