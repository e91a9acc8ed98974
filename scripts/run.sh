#!/usr/bin/env bash
# Builds Quillnest, starts a local account service for it and runs the app.
# Without a display (neither DISPLAY nor WAYLAND_DISPLAY) the app runs under
# a virtual X server and saves a picture of its first screen instead.
#
# Environment: QUILLNEST_BUILD_DIR (default build) and QUILLNEST_SKIP_BUILD=1
# run an existing build as is; QUILLNEST_SCREENSHOT names the picture file.
# Arguments are passed on to quillnest.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_dir="$root/${QUILLNEST_BUILD_DIR:-build}"

if [ "${QUILLNEST_SKIP_BUILD:-0}" != 1 ]; then
  bash scripts/build.sh
fi

service="$build_dir/tools/account-service/quillnest-accounts"
app="$build_dir/src/app/quillnest"
for program in "$service" "$app"; do
  [ -x "$program" ] || { echo "missing $program: build first (bash scripts/build.sh)" >&2; exit 1; }
done

# The development accounts live next to the app's own data.
data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/com.quillnest.app"
mkdir -p "$data_dir"
service_log="$data_dir/dev-accounts.log"
service_out=$(mktemp)
"$service" --listen 127.0.0.1:0 --db "$data_dir/dev-accounts.db" >"$service_out" 2>>"$service_log" &
service_pid=$!
stop_service() {
  kill "$service_pid" 2>/dev/null || true
  wait "$service_pid" 2>/dev/null || true
  rm -f "$service_out"
}
trap stop_service EXIT

# The service prints "listening on 127.0.0.1:<port>" once it accepts connections.
port=""
for _ in $(seq 1 300); do
  if line=$(grep -m1 '^listening on 127\.0\.0\.1:' "$service_out"); then
    port=${line##*:}
    break
  fi
  if ! kill -0 "$service_pid" 2>/dev/null; then
    echo "the account service did not start; see $service_log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "the account service did not report its port; see $service_log" >&2
  exit 1
fi
export QUILLNEST_ACCOUNT_URL="http://127.0.0.1:$port"
# No manifest is served, so the update check finds nothing (quietly).
export QUILLNEST_UPDATE_URL="${QUILLNEST_UPDATE_URL:-$QUILLNEST_ACCOUNT_URL/update.json}"
echo "Account service: $QUILLNEST_ACCOUNT_URL (accounts in $data_dir/dev-accounts.db)"

status=0
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$app" "$@" || status=$?
else
  screenshot="${QUILLNEST_SCREENSHOT:-$build_dir/quillnest-first-screen.png}"
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): running Quillnest under Xvfb"
  echo "and saving a picture of its first screen."
  xvfb-run -a "$app" --startup-report --screenshot "$screenshot" "$@" || status=$?
  if [ "$status" -eq 0 ] && [ -f "$screenshot" ]; then
    echo "Screenshot: $screenshot"
  fi
fi
exit "$status"
