#!/usr/bin/env bash
# Starts the loopback mail servers, seeds 10,000 messages, times the two
# reading commands, then the same exchanges by Python's imaplib.
# Usage: bench/mail/run_bench.sh <path-to-bench_mail>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bench="$(realpath "$1")"
exec bash "$here/../../tests/servers/mailservers.sh" bash -c \
  "'$bench' && /usr/bin/python3 '$here/imaplib_reference.py'"
