#!/usr/bin/env bash
# The sanitizer lane: the tests that need no window (host, bridge, store, HTTP,
# mail, account service, formula engine, database schema) and the fuzz corpus
# replays, built into build-asan/ with AddressSanitizer (leaks reported) and
# UndefinedBehaviorSanitizer (halting on the first fault), and run there.
# The UI tests are left out so the CI run stays within its time; a UI test
# can be added by naming its target in TARGETS below.
# Set QN_BUILD_LOCK to a lock file to build under flock (shared machines).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

TARGETS=(
  test_formula test_schema test_windowstate test_bridge test_store test_http test_sql
  test_mail_parsing test_mail_imap test_mail_send
  quillnest-accounts test_account_service
  fuzz_bridge_line fuzz_mime fuzz_imap_response fuzz_formula
)
TESTS='^(test_formula|test_schema|test_windowstate|test_bridge|test_store|test_http|test_sql|test_mail_parsing|test_mail_imap|test_mail_send|test_account_service|fuzz_(bridge_line|mime|imap_response|formula)_corpus)$'

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f build-asan/build.ninja ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_C_FLAGS="$sanitizers" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DQUILLNEST_BUILD_BENCH=OFF
fi
build=(cmake --build build-asan -j "$(nproc)" --target)
if [ -n "${QN_BUILD_LOCK:-}" ]; then build=(flock "$QN_BUILD_LOCK" "${build[@]}"); fi
for target in "${TARGETS[@]}"; do
  "${build[@]}" "$target"
done

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir build-asan -R "$TESTS" --output-on-failure -j "$(nproc)" --timeout 900
