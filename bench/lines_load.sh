#!/usr/bin/env bash
# Loads and saves a generated 100 MB UTF-8 document (about 1.5 million lines of mixed ASCII and
# accented text) with the line store, beside iconv converting the same file to UTF-16.
# Goals:
# - the load within 1.5 times iconv's time, both as whole processes (start, read, convert, exit) on
#   the same file from the page cache, in interleaved rounds, best of each; both must give the same
#   text (iconv's output size equals the UTF-16 size of the loaded lines and their breaks);
# - the load's peak memory (the process's peak during the load over what it held before it) no more
#   than the text's UTF-16 size plus 64 bytes per line.
# goals: 2
# Usage: bench/lines_load.sh <bench build folder>
set -euo pipefail
build=${1:?bench build folder}
bin="$build/bench/bench_LinesLoad"
[ -x "$bin" ] || { echo "lines_load: $bin is not built" >&2; exit 1; }
if ! command -v iconv >/dev/null; then
  echo "goal: load of the 100 MB file over iconv, whole processes | <= 1.50x | iconv is not installed | MISSED"
  exit 1
fi
rounds=${LINES_LOAD_ROUNDS:-7}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
doc="$work/document.txt"
"$bin" --generate "$doc"
cat "$doc" >/dev/null # into the page cache

now() { date +%s.%N; }
best() { printf '%s\n' "$@" | sort -g | head -n1; }
since() { echo "$(now) $1" | awk '{ printf "%.3f", $1 - $2 }'; }

iconv_bytes=$(iconv -f UTF-8 -t UTF-16LE "$doc" | wc -c)
iconv_times=() load_times=() line=""
for _ in $(seq "$rounds"); do
  start=$(now)
  iconv -f UTF-8 -t UTF-16LE "$doc" >/dev/null
  iconv_times+=("$(since "$start")")
  start=$(now)
  line=$("$bin" --load "$doc")
  load_times+=("$(since "$start")")
done
loaded_bytes=$(sed -E 's/.*utf16_bytes=([0-9]+).*/\1/' <<<"$line")

save_times=() peaks=()
for _ in 1 2 3; do
  line=$("$bin" --measure "$doc")
  save_times+=("$(sed -E 's/.*save_s=([0-9.]+).*/\1/' <<<"$line")")
  peaks+=("$(sed -E 's/.*baseline_kib=([0-9]+) load_peak_kib=([0-9]+).*/\2 \1/' <<<"$line" | awk '{ print $1 - $2 }')")
done
field() { sed -E "s/.*[ ^]$1=([^ ]+).*/\1/" <<<" $line"; }

iconv_s=$(best "${iconv_times[@]}")
load_s=$(best "${load_times[@]}")
save_s=$(best "${save_times[@]}")
peak_kib=$(best "${peaks[@]}")
lines=$(field lines)
utf16=$(field utf16_bytes)
process_peak_kib=$(field load_peak_kib)
save_peak_kib=$(field save_peak_kib)
base_kib=$(field baseline_kib)

awk -v bytes="$(stat -c %s "$doc")" -v lines="$lines" -v enc="$(field encoding)" -v utf16="$utf16" \
    -v iconv="$iconv_s" -v load="$load_s" -v save="$save_s" -v rounds="$rounds" \
    -v iconvbytes="$iconv_bytes" -v loadedbytes="$loaded_bytes" \
    -v peak="$peak_kib" -v processpeak="$process_peak_kib" -v savepeak="$save_peak_kib" -v base="$base_kib" '
BEGIN {
  mib = 1024 * 1024
  budget = utf16 + 64 * lines
  ratio = load / iconv
  same = iconvbytes == loadedbytes && loadedbytes == utf16
  printf "document: %.1f MB, %d lines, detected %s, %.1f MiB as UTF-16\n", bytes / 1e6, lines, enc, utf16 / mib
  printf "iconv -f UTF-8 -t UTF-16LE   %7.3f s   whole process, best of %d (%d bytes out)\n", iconv, rounds, iconvbytes
  printf "bench_LinesLoad --load       %7.3f s   whole process, best of %d, %.2fx iconv (%d bytes as UTF-16)\n", load, rounds, ratio, loadedbytes
  printf "TWrenpadLines save           %7.3f s   in the process, to /dev/null\n", save
  printf "peak memory of the load      %7.1f MiB (the process: %.1f MiB, %.1f MiB before loading)\n", peak / 1024, processpeak / 1024, base / 1024
  printf "budget: UTF-16 + 64 B/line   %7.1f MiB\n", budget / mib
  printf "peak memory while saving     %7.1f MiB (the process)\n", savepeak / 1024
  if (!same) printf "the texts differ: iconv gave %d bytes, the load %d\n", iconvbytes, loadedbytes
  printf "goal: load of the 100 MB file over iconv, whole processes | <= 1.50x | %.2fx | %s\n", ratio, ratio <= 1.5 && same ? "met" : "MISSED"
  printf "goal: peak memory of the load | <= %.1f MiB (UTF-16 + 64 B/line) | %.1f MiB | %s\n", budget / mib, peak / 1024, peak * 1024 <= budget ? "met" : "MISSED"
}'
