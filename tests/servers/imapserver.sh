#!/usr/bin/env bash
# Runs a test binary next to the loopback Dovecot alone (no SMTP servers, so
# port 465 stays free for the tests that send).
# Usage: imapserver.sh <test-binary> [args...]
QN_WITHOUT_SMTP=1 exec bash "$(dirname "$0")/mailservers.sh" "$@"
