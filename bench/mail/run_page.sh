#!/usr/bin/env bash
# Starts the loopback mail servers and a private Secret Service, then opens
# the mail page offscreen with three accounts of 10,000 messages each.
# Usage: bench/mail/run_page.sh <path-to-bench_mail_page>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bench="$(realpath "$1")"
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" exec bash "$here/../../tests/mailview/keyringmail.sh" "$bench"
