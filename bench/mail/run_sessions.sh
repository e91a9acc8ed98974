#!/usr/bin/env bash
# Starts the loopback Dovecot and a proxy in front of it that adds 50 ms to
# every round trip (25 ms each way), then times folder switches with and
# without reused sessions.
# Usage: bench/mail/run_sessions.sh <path-to-bench_mail_sessions> [benchmark args...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bench="$(realpath "$1")"
shift
exec bash "$here/../../tests/servers/imapserver.sh" bash -c '
  set -euo pipefail
  ready="$(mktemp)"
  /usr/bin/python3 "$0" "$QN_IMAP_PORT" 25 "$ready" &
  proxy=$!
  trap "kill $proxy 2>/dev/null || true; rm -f \"$ready\"" EXIT
  for _ in $(seq 1 100); do [ -s "$ready" ] && break; sleep 0.1; done
  QN_PROXY_PORT="$(cat "$ready")" "$1" "${@:2}"
' "$here/latencyproxy.py" "$bench" "$@"
