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
# Every test runs once: an intermittent failure is a fault to find, never a
# reason to run it again.
ctest --output-on-failure -j "$(nproc)" --timeout 900
