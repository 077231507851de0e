#!/usr/bin/env bash
# The one clang build, in build-clang/: everything (the game, the tests and the libFuzzer
# harnesses of fuzz/) with AddressSanitizer, UndefinedBehaviorSanitizer and float-cast-overflow
# (a number cast to an integer it does not fit), and the fuzzer's coverage on all of it so the
# harnesses see into the engine. scripts/sanitize-clang.sh runs its tests, scripts/fuzz.sh its
# harnesses: one build serves both. -O1 as the sanitizers advise: far quicker to run than -O0,
# far quicker to build than -O2; line tables only, enough for a report's file and line, and
# quicker to build than full debug information. Assertions stay on. Builds the targets given,
# or everything.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh clang libclang-rt-14-dev llvm
CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=None -DPELITA_WERROR=ON \
    -DPELITA_SANITIZE=ON -DPELITA_BENCH=OFF -DPELITA_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only -fsanitize=fuzzer-no-link,float-cast-overflow" >/dev/null
ninja -C build-clang -j "$(($(nproc) + 2))" "$@"
