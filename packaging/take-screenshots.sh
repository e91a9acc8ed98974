#!/usr/bin/env bash
# Takes the pictures that the software-centre metadata shows, with the app's
# own --screenshot at its initial window size (1200 x 800), on a throw-away
# profile with a few sample projects, and writes them to packaging/screenshots/.
# They are published under QUILLNEST_SCREENSHOT_URL (see packaging/CMakeLists.txt).
#
# Usage: packaging/take-screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
app="$(cd "${1:-build}" && pwd)/src/app/quillnest"
[ -x "$app" ] || { echo "missing $app: build first" >&2; exit 1; }
out="$PWD/packaging/screenshots"
mkdir -p "$out"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
export XDG_CONFIG_HOME="$profile/config" XDG_DATA_HOME="$profile/data" XDG_RUNTIME_DIR="$profile/run"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/com.quillnest.app"
chmod 700 "$XDG_RUNTIME_DIR"

shoot() { # FILE [ARGS...]
  local file=$1
  shift
  xvfb-run -a -s "-screen 0 1400x900x24" "$app" --startup-report --screenshot "$out/$file" "$@" >/dev/null 2>"$profile/app.log" ||
    { cat "$profile/app.log" >&2; exit 1; }
  echo "wrote $out/$file"
}

# Signed out: the sign-in screen.
shoot sign-in.png

# Signed in, with sample projects written through the app's own bridge.
user=5c2f0e6a9b1d4e8f8a7c6b5d4e3f2a1b
sql() { # QUERY VALUES-JSON
  printf '{"cmd":"plugin:sql|execute","args":{"db":"sqlite:quillnest.db","query":%s,"values":%s}}\n' \
    "$(printf '%s' "$1" | python3 -c 'import json,sys; print(json.dumps(sys.stdin.read()))')" "$2"
}
{
  echo '{"cmd":"plugin:sql|load","args":{"db":"sqlite:quillnest.db"}}'
  sql "INSERT INTO users (id, name, email) VALUES (\$1, \$2, \$3)" "[\"$user\",\"Mara Lindqvist\",\"mara@example.org\"]"
  order=0
  for project in "Website relaunch|Pages, copy and the new booking flow|#3b82f6" \
    "Q3 marketing plan|Campaigns, budget and the trade fair|#f97316" \
    "Mobile app 2.0|Offline mode and the redesigned onboarding|#22c55e" \
    "Office move|Furniture, network and the farewell party|#a855f7"; do
    IFS='|' read -r name description color <<<"$project"
    order=$((order + 1))
    sql "INSERT INTO projects (id, user_id, name, description, color, sort_order) VALUES (\$1, \$2, \$3, \$4, \$5, \$6)" \
      "[\"$(printf '%032x' $order)\",\"$user\",\"$name\",\"$description\",\"$color\",$order]"
  done
} | "$app" --bridge >"$profile/bridge.log" 2>&1
if grep -q '"error"' "$profile/bridge.log"; then
  cat "$profile/bridge.log" >&2
  exit 1
fi
printf '{"user":{"id":"%s","name":"Mara Lindqvist","email":"mara@example.org"}}\n' "$user" \
  >"$XDG_DATA_HOME/com.quillnest.app/auth.json"
shoot projects.png --page /projects
