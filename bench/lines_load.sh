#!/usr/bin/env bash
# Loads and saves a generated 100 MB UTF-8 document (about 1.5 million lines of mixed ASCII and
# accented text) with the line store, beside iconv converting the same file to UTF-16 in the same
# run. Goals: load within 1.5 times iconv's time; peak memory of the load no more than the text's
# UTF-16 size plus 64 bytes per line. Each time is the best of three runs.
# Usage: bench/lines_load.sh <bench build folder>
set -euo pipefail
build=${1:?bench build folder}
bin="$build/bench/bench_LinesLoad"
[ -x "$bin" ] || { echo "lines_load: $bin is not built" >&2; exit 1; }
command -v iconv >/dev/null || { echo "lines_load: iconv is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
doc="$work/document.txt"
"$bin" --generate "$doc"

now() { date +%s.%N; }
best() { printf '%s\n' "$@" | sort -g | head -n1; }

iconv_times=()
for _ in 1 2 3; do
  start=$(now)
  iconv -f UTF-8 -t UTF-16LE "$doc" >/dev/null
  iconv_times+=("$(echo "$(now) $start" | awk '{ printf "%.3f", $1 - $2 }')")
done

load_times=() save_times=() line=""
for _ in 1 2 3; do
  line=$("$bin" --measure "$doc")
  load_times+=("$(sed -E 's/.*load_s=([0-9.]+).*/\1/' <<<"$line")")
  save_times+=("$(sed -E 's/.*save_s=([0-9.]+).*/\1/' <<<"$line")")
done
field() { sed -E "s/.*[ ^]$1=([^ ]+).*/\1/" <<<" $line"; }

iconv_s=$(best "${iconv_times[@]}")
load_s=$(best "${load_times[@]}")
save_s=$(best "${save_times[@]}")
lines=$(field lines)
utf16=$(field utf16_bytes)
peak_kib=$(field load_peak_kib)
save_peak_kib=$(field save_peak_kib)
base_kib=$(field baseline_kib)

awk -v bytes="$(stat -c %s "$doc")" -v lines="$lines" -v enc="$(field encoding)" -v utf16="$utf16" \
    -v iconv="$iconv_s" -v load="$load_s" -v save="$save_s" \
    -v peak="$peak_kib" -v savepeak="$save_peak_kib" -v base="$base_kib" '
BEGIN {
  mib = 1024 * 1024
  budget = utf16 + 64 * lines
  ratio = load / iconv
  printf "document: %.1f MB, %d lines, detected %s, %.1f MiB as UTF-16\n", bytes / 1e6, lines, enc, utf16 / mib
  printf "iconv -f UTF-8 -t UTF-16LE   %7.3f s\n", iconv
  printf "TWrenpadLines load           %7.3f s   %.2fx iconv\n", load, ratio
  printf "TWrenpadLines save           %7.3f s   %.2fx iconv\n", save, save / iconv
  printf "peak memory of the load      %7.1f MiB (process; %.1f MiB before loading)\n", peak / 1024, base / 1024
  printf "budget: UTF-16 + 64 B/line   %7.1f MiB\n", budget / mib
  printf "peak memory while saving     %7.1f MiB\n", savepeak / 1024
  printf "goal: load of the 100 MB file over iconv, whole processes | <= 1.50x | %.2fx | %s\n", ratio, ratio <= 1.5 ? "met" : "MISSED"
  printf "goal: peak memory of the load | <= %.1f MiB (UTF-16 + 64 B/line) | %.1f MiB | %s\n", budget / mib, peak / 1024, peak * 1024 <= budget ? "met" : "MISSED"
}'
