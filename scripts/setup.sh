#!/usr/bin/env bash
# Installs the Debian packages that building, testing and generating assets need, and any
# further ones named as arguments (e.g. the fuzzing script's clang). With --web first, also what
# the browser build and its tests need (emscripten, npm, and the three browser engines that
# children's phones and tablets run: Chromium, Firefox, and WebKit through its WebDriver).
set -euo pipefail
web=0
if [ "${1:-}" = "--web" ]; then
  web=1
  shift
fi
pkgs=(build-essential cmake ninja-build pkg-config clang-format
      libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
      nlohmann-json3-dev libzstd-dev libgtest-dev libgmock-dev libbenchmark-dev
      libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
      fonts-sil-andika xvfb xauth "$@")
if ((web)); then
  pkgs+=(emscripten chromium firefox-esr webkit2gtk-driver dpkg-dev)
  # Some images ship node with npm bundled in the nodejs package; Debian's separate npm
  # package would conflict with that, so only ask for it when there is no npm at all.
  command -v npm >/dev/null 2>&1 || pkgs+=(npm)
fi
bash "$(dirname "$0")/install-packages.sh" "${pkgs[@]}"
