# Sourced by the browser build's scripts: where emscripten and the built libraries are kept.
# Everything lives outside the source tree, in the user's cache folder, so that a second build
# (and a CI run with that folder kept) reuses it.

# Debian's emscripten keeps a read-only, frozen copy of its system libraries; ours is writable,
# so that libraries it does not ship prebuilt (e.g. with wasm exceptions) can be made and kept.
PELITA_WEB_CACHE="${PELITA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelita-web}"
PELITA_EMSCRIPTEN_VERSION="$(cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null | tr -d '"' || true)"
export EM_CACHE="$PELITA_WEB_CACHE/emcache-${PELITA_EMSCRIPTEN_VERSION:-unknown}"
export EM_FROZEN_CACHE=""  # empty is false to emscripten's config
# Emscripten's JavaScript tools need Debian's node modules (acorn).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# Debian's python3, whatever else is first on PATH.
[ -x /usr/bin/python3 ] && export EMSDK_PYTHON=/usr/bin/python3
PELITA_WEB_JOBS="${PELITA_WEB_JOBS:-$(nproc)}"
