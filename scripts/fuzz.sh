#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (AddressSanitizer and UndefinedBehavior-
# Sanitizer on) into build-fuzz/, and runs each for FUZZ_SECONDS seconds (60 by default) from
# its seed corpus in fuzz/corpus/ with its dictionary. Inputs that grow coverage collect in
# build-fuzz/corpus/, a crash is kept in build-fuzz/findings/ and fails the script.
#   FUZZ_SECONDS=600 scripts/fuzz.sh          # longer runs
#   scripts/fuzz.sh replay                    # one harness (scene, replay or store)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh clang libclang-rt-14-dev llvm
seconds="${FUZZ_SECONDS:-60}"
harnesses=("$@")
((${#harnesses[@]})) || harnesses=(scene replay store)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELITA_WERROR=ON \
    -DPELITA_SANITIZE=ON -DPELITA_BENCH=OFF -DPELITA_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,float-cast-overflow" >/dev/null
ninja -C build-fuzz "${harnesses[@]/%/_fuzz}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
for h in "${harnesses[@]}"; do
    mkdir -p "build-fuzz/corpus/$h" "build-fuzz/findings/$h"
    log="build-fuzz/$h.log"
    echo "== fuzz $h for ${seconds}s"
    # -max_len: a scene with its templates fits in 16 KB; -rss_limit_mb: an input that takes
    # more memory than this is a finding too.
    if ./build-fuzz/"${h}_fuzz" "build-fuzz/corpus/$h" "fuzz/corpus/$h" -dict="fuzz/$h.dict" \
        -max_total_time="$seconds" -max_len=16384 -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="build-fuzz/findings/$h/" -print_final_stats=1 >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "$h: $runs runs, corpus $(find "build-fuzz/corpus/$h" -type f | wc -l) inputs, no finding"
    else
        failed=1
        echo "$h: FINDING (see $log and build-fuzz/findings/$h/)"
        grep -E "ERROR|runtime error|Test unit written" "$log" | head -5 || true
    fi
done
exit "$failed"
