#!/usr/bin/env bash
# The whole test suite and `pelita check` in the clang build (scripts/clang-build.sh): under
# AddressSanitizer, UndefinedBehaviorSanitizer and float-cast-overflow. Also shows that the code
# builds with clang as well as with GCC.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/clang-build.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
./build-clang/pelita check
cd build-clang && ctest --output-on-failure -j "$(nproc)"
