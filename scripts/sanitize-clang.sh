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
cd build-clang
# The suite in as many processes as there are cores, each running its share of the tests one
# after another: a process per test (as ctest runs them) would start the sanitizers' runtime
# some twelve hundred times, which on two cores is minutes. The tests keep to themselves, so
# they may share a process; a shard that hangs is stopped.
shards=$(nproc)
pids=()
for ((i = 0; i < shards; i++)); do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i timeout 1500 ./pelita_tests --gtest_brief=1 >"shard-$i.log" 2>&1 &
  pids+=($!)
done
failed=0
for ((i = 0; i < shards; i++)); do
  if ! wait "${pids[$i]}"; then
    failed=1
    echo "== shard $i of $shards failed:"
    cat "shard-$i.log"
  fi
done
((failed == 0)) || exit 1
tail -q -n 1 shard-*.log
# The tests that are not in the suite's program: a script may not include the engine's inside,
# and the package's library runs as an app's activity starts it.
ctest --output-on-failure -R "ScriptsSeeOnlyThePublicFace|PackageLibraryPlays|PackageLibraryOpens"
