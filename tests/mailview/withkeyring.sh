#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with its own unlocked
# gnome-keyring, so the Secret Service is real but holds nothing of the user's.
# Usage: withkeyring.sh <command> [args...]
set -euo pipefail
if [ -e "$1" ]; then set -- "$(realpath "$1")" "${@:2}"; fi
keyring_home="$(mktemp -d)"
trap 'rm -rf "$keyring_home"' EXIT
export XDG_DATA_HOME="$keyring_home/data" XDG_RUNTIME_DIR="$keyring_home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The daemon reads the new login keyring's password from stdin; a non-empty one
# creates it unlocked without asking (an empty one would prompt).
dbus-run-session -- bash -c '
  eval "$(printf "quillnest-test" | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
  "$@"
' withkeyring "$@"
