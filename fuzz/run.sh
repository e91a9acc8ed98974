#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer into build-fuzz/ and runs
# one of them, starting from (and adding to) a copy of its seed corpus.
# Usage: fuzz/run.sh <target> [seconds=120]
#   e.g. fuzz/run.sh fuzz_mime 180
# Findings are written to build-fuzz/findings/<target>/; copy a reduced one
# into fuzz/corpus/<target>/ once it is fixed, so the tests replay it.
# Set QN_BUILD_LOCK to a lock file to build under flock (shared machines).
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:?usage: fuzz/run.sh <target> [seconds]}"
seconds="${2:-120}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DQUILLNEST_FUZZ=ON -DQUILLNEST_BUILD_BENCH=OFF
fi
build=(cmake --build build-fuzz --target "$target")
if [ -n "${QN_BUILD_LOCK:-}" ]; then build=(flock "$QN_BUILD_LOCK" "${build[@]}"); fi
"${build[@]}"
work="build-fuzz/corpus/$target"
findings="build-fuzz/findings/$target"
mkdir -p "$work" "$findings"
cp -n fuzz/corpus/"$target"/* "$work"/ 2>/dev/null || true
export ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitizer/lsan.supp:print_suppressions=0"
"build-fuzz/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$findings/" -print_final_stats=1 "$work"
