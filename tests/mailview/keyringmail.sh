#!/usr/bin/env bash
# Runs a test binary between the real mail servers of tests/servers with a
# private Secret Service (withkeyring.sh) around it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ -e "$1" ]; then set -- "$(realpath "$1")" "${@:2}"; fi
exec bash "$here/../servers/mailservers.sh" bash "$here/withkeyring.sh" "$@"
