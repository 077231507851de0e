#!/usr/bin/env bash
# Re-records the golden traces of tests/golden/ from the current build, then shows what changed.
# Read the diff: every changed line is a change a player could see or hear.
set -euo pipefail
cd "$(dirname "$0")/.."
ninja -C build pelita_tests >/dev/null
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PELITA_RECORD_GOLDEN=1 \
  ./build/pelita_tests --gtest_filter='Shipped/GoldenTrace.*' >/dev/null
git --no-pager diff --stat -- tests/golden
