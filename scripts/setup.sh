#!/usr/bin/env bash
# Installs the Debian packages that building, testing and generating assets need, and any
# further ones named as arguments (e.g. the fuzzing script's clang).
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config clang-format
      libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
      nlohmann-json3-dev libzstd-dev libgtest-dev libgmock-dev libbenchmark-dev
      libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
      fonts-sil-andika xvfb xauth "$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
