#!/usr/bin/env bash
# Runs a test binary where no Secret Service can be reached: the session bus
# address points at nothing, so no keyring daemon can be started either.
set -euo pipefail
if [ -e "$1" ]; then set -- "$(realpath "$1")" "${@:2}"; fi
export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/quillnest-no-bus"
exec "$@"
