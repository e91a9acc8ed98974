#!/usr/bin/env bash
# Workbook import and export of 100,000 x 26 cells, side by side:
#   our reader against openpyxl in read-only mode (goal: at least 5x faster),
#   our export against a bare libxlsxwriter loop (goal: within 1.5x).
# Usage: bash bench/workbookio/run_bench.sh build/bench/workbookio/bench_workbookio
set -euo pipefail
bench=${1:-build/bench/workbookio/bench_workbookio}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bench" generate "$work/data.xlsx"
echo "file: $(du -k "$work/data.xlsx" | cut -f1) KiB"
read_line=$("$bench" read "$work/data.xlsx")
import_line=$("$bench" import "$work/data.xlsx")
openpyxl_line=$(/usr/bin/python3 "$here/openpyxl_read.py" "$work/data.xlsx")
export_line=$("$bench" export "$work/out.xlsx")
bare_line=$("$bench" bare-export "$work/bare.xlsx")
printf '%s\n' "$read_line" "$import_line" "$openpyxl_line" "$export_line" "$bare_line"

seconds() { awk '{print $2}' <<<"$1"; }
awk -v ours="$(seconds "$read_line")" -v theirs="$(seconds "$openpyxl_line")" \
  'BEGIN { printf "read: %.1fx faster than openpyxl read-only, processor time (goal >= 5x)\n", theirs / ours }'
awk -v ours="$(seconds "$export_line")" -v bare="$(seconds "$bare_line")" \
  'BEGIN { printf "export: %.2fx the bare libxlsxwriter loop, processor time (goal <= 1.5x)\n", ours / bare }'
