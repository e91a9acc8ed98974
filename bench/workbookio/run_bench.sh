#!/usr/bin/env bash
# Workbook import and export of 100,000 x 26 cells, side by side in one run:
#   our reader against openpyxl in read-only mode (goal: at least 5x faster)
#   and against gnumeric's ssconvert writing CSV (goal: at least as fast),
#   our export against a bare libxlsxwriter loop (goal: within 1.5x).
# A second benchmark binary (an older build) is run on the same file for a
# before/after comparison.
# Usage: bash bench/workbookio/run_bench.sh build/bench/workbookio/bench_workbookio [OLD_BENCH]
set -euo pipefail
bench=${1:-build/bench/workbookio/bench_workbookio}
baseline=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ssconvert's reading and CSV writing, in the same line format as the others.
ssconvert_line() {
  local out
  out=$(/usr/bin/time -f '%U %S %e %M' ssconvert --export-type=Gnumeric_stf:stf_csv "$1" "$work/ssconvert.csv" 2>&1 >/dev/null |
    tail -n 1)
  awk -v cells="$(grep -o , "$work/ssconvert.csv" | wc -l)" -v rows="$(wc -l <"$work/ssconvert.csv")" '{
    cpu = $1 + $2; n = cells + rows
    printf "%-12s %8.3f s cpu %8.3f s wall %9d cells %10.0f cells/cpu-s %8.1f MiB peak\n", "ssconvert", cpu, $3, n, n / cpu, $4 / 1024
  }' <<<"$out"
}

"$bench" generate "$work/data.xlsx"
echo "file: $(du -k "$work/data.xlsx" | cut -f1) KiB"
lines=()
if [[ -n "$baseline" ]]; then
  lines+=("$("$baseline" read "$work/data.xlsx" | sed 's/^read        /read (old)  /')")
  lines+=("$("$baseline" import "$work/data.xlsx" | sed 's/^import      /import (old)/')")
fi
read_line=$("$bench" read "$work/data.xlsx")
lines+=("$read_line" "$("$bench" import "$work/data.xlsx")")
openpyxl_line=$(/usr/bin/python3 "$here/openpyxl_read.py" "$work/data.xlsx")
ssconvert_line=$(ssconvert_line "$work/data.xlsx")
export_line=$("$bench" export "$work/out.xlsx")
bare_line=$("$bench" bare-export "$work/bare.xlsx")
printf '%s\n' "${lines[@]}" "$openpyxl_line" "$ssconvert_line" "$export_line" "$bare_line"

seconds() { awk '{print $2}' <<<"$1"; }
awk -v ours="$(seconds "$read_line")" -v theirs="$(seconds "$openpyxl_line")" \
  'BEGIN { printf "read: %.1fx faster than openpyxl read-only, processor time (goal >= 5x)\n", theirs / ours }'
awk -v ours="$(seconds "$read_line")" -v theirs="$(seconds "$ssconvert_line")" \
  'BEGIN { printf "read: %.1fx faster than ssconvert to CSV, processor time (goal >= 1x)\n", theirs / ours }'
awk -v ours="$(seconds "$export_line")" -v bare="$(seconds "$bare_line")" \
  'BEGIN { printf "export: %.2fx the bare libxlsxwriter loop, processor time (goal <= 1.5x)\n", ours / bare }'
