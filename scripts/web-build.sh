#!/usr/bin/env bash
# Builds the browser version into build-web/page/ (docs/web.md): installs what is missing,
# builds SDL2 and its libraries for the browser once (kept in ~/.cache/pelita-web, see
# tools/web/build-libs.sh), then the game. Extra arguments go to CMake.
# PELITA_WEB_JOBS=N limits the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --web
# shellcheck source=../tools/web/env.sh
source tools/web/env.sh
libs="$(tools/web/build-libs.sh)"
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELITA_WERROR=ON -DPELITA_WEB=ON \
  -DPELITA_WEB_LIBS="$libs" "$@" >/dev/null
ninja -C build-web -j "$PELITA_WEB_JOBS"
echo "the page is in build-web/page; serve it with tools/web/serve.py"
