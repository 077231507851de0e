#!/usr/bin/env bash
# Configures and builds into build/ (Release, warnings as errors). Extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELITA_WERROR=ON "$@" >/dev/null
# As many jobs as the cores this may use (ninja would count every core of the machine).
ninja -C build -j "$(($(nproc) + 2))"
