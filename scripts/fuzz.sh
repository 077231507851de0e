#!/usr/bin/env bash
# Runs each libFuzzer harness of fuzz/ (built in the clang build, scripts/clang-build.sh, with
# AddressSanitizer and UndefinedBehaviorSanitizer on) for FUZZ_SECONDS seconds (60 by default)
# from its seed corpus in fuzz/corpus/ with its dictionary. Inputs that grow coverage collect in
# build-clang/fuzz/corpus/, a crash is kept in build-clang/fuzz/findings/ and fails the script.
# Each harness's summary line gives its runs and the coverage it reached (libFuzzer's cov, ft).
#   FUZZ_SECONDS=600 scripts/fuzz.sh          # longer runs
#   scripts/fuzz.sh replay                    # one harness (scene, replay, store, packed, raster
#                                             # or video)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
harnesses=("$@")
((${#harnesses[@]})) || harnesses=(scene replay store packed raster video)
# FUZZ_BUILD: another clang build, configured as scripts/clang-build.sh configures its own.
build="${FUZZ_BUILD:-build-clang}"
if [ "$build" = build-clang ]; then
    bash scripts/clang-build.sh "${harnesses[@]/%/_fuzz}"
else
    ninja -C "$build" "${harnesses[@]/%/_fuzz}"
fi
out=$build/fuzz
# The harnesses write their scratch files to the temp folder: in memory where there is one, so
# the store's flushes to disk do not set the pace.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The harnesses run side by side (each is one process), so the time given is each one's whole
# run and the script takes about that long, however many there are and however few cores.
declare -A pid
for h in "${harnesses[@]}"; do
    mkdir -p "$out/corpus/$h" "$out/findings/$h"
    echo "== fuzz $h for ${seconds}s"
    # -max_len: a scene with its templates fits in 16 KB, a short video in 64 KB;
    # -rss_limit_mb: an input that takes more memory than this is a finding too.
    max_len=16384
    [ "$h" = video ] && max_len=65536
    "$build/${h}_fuzz" "$out/corpus/$h" "fuzz/corpus/$h" -dict="fuzz/$h.dict" \
        -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$out/findings/$h/" -print_final_stats=1 >"$out/$h.log" 2>&1 &
    pid[$h]=$!
done
failed=0
for h in "${harnesses[@]}"; do
    log="$out/$h.log"
    if wait "${pid[$h]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        # The coverage reached: the last "cov: N ft: N" libFuzzer printed.
        reached=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
        echo "$h: $runs runs in ${seconds}s, $reached, corpus $(find "$out/corpus/$h" -type f | wc -l) inputs, no finding"
    else
        failed=1
        echo "$h: FINDING (see $log and $out/findings/$h/)"
        grep -E "ERROR|runtime error|Test unit written" "$log" | head -5 || true
    fi
done
exit "$failed"
