#!/usr/bin/env bash
# The whole test suite built with clang and AddressSanitizer, UndefinedBehaviorSanitizer and
# float-cast-overflow (a number cast to an integer it does not fit), in build-clang/. Also
# shows that the code builds with clang as well as with GCC.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh clang libclang-rt-14-dev llvm
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELITA_WERROR=ON \
    -DPELITA_SANITIZE=ON -DPELITA_BENCH=OFF -DCMAKE_CXX_FLAGS="-fsanitize=float-cast-overflow" >/dev/null
ninja -C build-clang
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
./build-clang/pelita check
cd build-clang && ctest --output-on-failure -j "$(nproc)"
