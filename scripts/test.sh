#!/usr/bin/env bash
# Installs what is missing, builds, checks every scene file and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
# No display and no sound card are needed: SDL's dummy drivers stand in.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
./build/pelita check
cd build && ctest --output-on-failure -j "$(nproc)"
