#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# With --sanitize: the sanitizer lane instead (scripts/sanitize.sh, build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--sanitize" ]; then
  exec bash scripts/sanitize.sh
fi
bash scripts/build.sh
cd build
# A test that fails is run once more before the run fails: the mail view's
# counter test is known to race under load (an unread count answered between
# the server marking a message seen and the view lowering its own counter).
# Its first failure stays in the output.
ctest --output-on-failure -j "$(nproc)" --timeout 900 --repeat until-pass:2
