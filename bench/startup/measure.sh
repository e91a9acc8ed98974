#!/usr/bin/env bash
# Start-up figures on this machine: time from process start to the first
# frame and to the first screen after loading, and peak memory, with a fresh
# database and with one holding 100,000 rows for a signed-in user.
#
#   bash bench/startup/measure.sh [path/to/quillnest] [runs]
#
# Each figure is a median; the bare Qt Widgets window (bench_barewindow)
# is measured the same way and each line gives its ratio to it.
set -euo pipefail
app="${1:-build/src/app/quillnest}"
runs="${2:-7}"
bare="$(dirname "$app")/../../bench/startup/bench_barewindow"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

# Reads "startup: ..." lines, one run per line, and prints the medians.
summarise() {
  local label=$1 floor=${2:-0}
  awk -v label="$label" -v floor="$floor" '
    function median(a, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { n++; for (i = 1; i <= NF; i++) { if ($i == "frame") f[n] = $(i+2); if ($i == "screen") s[n] = $(i+2); if ($i == "memory") { m = $(i+1); if (m > peak) peak = m } } }
    END {
      mf = median(f, n); ms = median(s, n)
      printf "%-28s first frame %6.0f ms   first screen %6.0f ms   peak memory %6.1f MiB   (median of %d)", label, mf, ms, peak, n
      if (floor > 0) printf "   %.2fx the bare window", mf / floor
      printf "\n"
      if (label == "bare Qt window") print mf > "/dev/stderr"
    }'
}

runs_of() {
  for _ in $(seq "$runs"); do
    "$@" 2>/dev/null | tr '\n' ' '
    echo
  done
}

measure() {
  runs_of "$app" --startup-report | summarise "$1" "$floor"
}

floor=0
if [ -x "$bare" ]; then
  bare_runs=$(runs_of "$bare")
  echo "$bare_runs" | summarise "bare Qt window" 2>/dev/null
  floor=$(echo "$bare_runs" | summarise "bare Qt window" 2>&1 >/dev/null)
fi

# Fresh: no folders, no database; every run but the first finds the schema made.
"$app" --startup-report >/dev/null 2>&1
rm -rf "$work/config" "$work/data"
for _ in $(seq "$runs"); do
  rm -rf "$work/config" "$work/data"
  "$app" --startup-report 2>/dev/null | tr '\n' ' '; echo
done | summarise "fresh database" "$floor"

# 100,000 rows for one signed-in user: 40,000 tasks, 30,000 notes, 30,000 time entries.
uid=0123456789abcdef0123456789abcdef
db='"db":"sqlite:quillnest.db"'
seeded=$("$app" --bridge 2>/dev/null <<JSON
{"cmd":"plugin:sql|load","args":{$db}}
{"cmd":"plugin:sql|execute","args":{$db,"query":"INSERT INTO users (id, name, email) VALUES (\$1, 'Bench User', 'bench@example.org')","values":["$uid"]}}
{"cmd":"plugin:sql|execute","args":{$db,"query":"INSERT INTO projects (id, user_id, name) VALUES ('p1', \$1, 'Bench')","values":["$uid"]}}
{"cmd":"plugin:sql|execute","args":{$db,"query":"INSERT INTO project_columns (id, project_id, name) VALUES ('c1', 'p1', 'Todo')","values":[]}}
{"cmd":"plugin:sql|execute","args":{$db,"query":"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) INSERT INTO todos (project_id, column_id, user_id, title, sort_order) SELECT 'p1', 'c1', \$1, 'Task ' || i, i FROM n","values":["$uid"]}}
{"cmd":"plugin:sql|execute","args":{$db,"query":"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) INSERT INTO notes (user_id, title, content) SELECT \$1, 'Note ' || i, '<p>Body of note ' || i || '</p>' FROM n","values":["$uid"]}}
{"cmd":"plugin:sql|execute","args":{$db,"query":"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) INSERT INTO time_entries (user_id, title, start_time, end_time, duration_seconds) SELECT \$1, 'Work ' || i, '2026-01-01T08:00:00.000Z', '2026-01-01T09:00:00.000Z', 3600 FROM n","values":["$uid"]}}
{"cmd":"plugin:sql|select","args":{$db,"query":"SELECT (SELECT COUNT(*) FROM todos) + (SELECT COUNT(*) FROM notes) + (SELECT COUNT(*) FROM time_entries) AS n","values":[]}}
JSON
)
# A statement the schema refuses would leave a smaller database and flatter figures.
if grep -q '"error"' <<<"$seeded" || ! grep -q '"n": *100000' <<<"$seeded"; then
  echo "seeding the 100,000-row database failed:" >&2
  echo "$seeded" >&2
  exit 1
fi
mkdir -p "$XDG_DATA_HOME/com.quillnest.app"
printf '{\n  "user": {\n    "email": "bench@example.org",\n    "id": "%s",\n    "name": "Bench User"\n  }\n}' "$uid" \
  > "$XDG_DATA_HOME/com.quillnest.app/auth.json"
measure "100,000 rows, signed in"
