#!/usr/bin/env bash
# Runs the test on a private session bus of its own, where it stands in for
# the desktop's notification service.
set -euo pipefail
exec dbus-run-session -- "$@"
