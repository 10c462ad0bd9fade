#!/usr/bin/env bash
# HTML export of 20 MB of real C and C++ source (the headers of /usr/include, concatenated in name
# order and cut at a line end): our whole process (start, read the file into an editor control with
# the built-in C++ definition, highlight, export to an HTML file) beside highlight -O html on the
# same file, both whole processes measured the same way (wall time and peak memory from wait4), in
# alternating rounds; the fastest round of each counts.
# Goals: our process within 1x highlight's time; our process's peak memory within twice the source's
# UTF-16 size (the loaded document included), and the memory the export adds to the loaded document
# within the same; one paragraph per line of the document.
# goals: 4
# Usage: bench/export.sh <bench build folder> [rounds, default 3]
set -euo pipefail
build=${1:?bench build folder}
rounds=${2:-3}
bin="$build/bench/bench_Export"
[ -x "$bin" ] || { echo "export: $bin is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src="$work/source.h"
bytes=20000000
# The last line, which the cut may have cut, is dropped.
find /usr/include -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.hh' -o -name '*.tcc' \) -print0 |
  LC_ALL=C sort -z | xargs -0 cat 2>/dev/null | head -c "$bytes" | sed '$d' >"$src" || true
size=$(stat -c %s "$src")
lines=$(wc -l <"$src")
units=$(iconv -f UTF-8 -t UTF-16LE -c "$src" | wc -c)
echo "source: $size bytes, $lines lines, $units bytes as UTF-16, from /usr/include"

have_peer=1
command -v highlight >/dev/null || { have_peer=0; echo "highlight is not installed (Debian package highlight)"; }

field() { sed -E "s/(^|.* )$1=([0-9.]+).*/\2/" <<<"$2"; }
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }

ours_s="" ours_peak="" peer_s="" peer_peak="" ok=1 detail=""
for ((round = 1; round <= rounds; ++round)); do
  if ! line=$("$bin" --measure "$bin" --export "$src" "$work/ours.html"); then
    ok=0
    echo "round $round: our export failed: $line"
    continue
  fi
  detail=$(head -n1 <<<"$line")
  m=$(tail -n1 <<<"$line")
  ours_s=$(min "$ours_s" "$(field seconds "$m")")
  ours_peak=$(min "$ours_peak" "$(field peak_kib "$m")")
  echo "round $round: ours $(field seconds "$m") s, $(field peak_kib "$m") KiB peak ($detail)"
  if [ "$have_peer" = 1 ]; then
    if m=$("$bin" --measure highlight -O html --syntax=cpp -i "$src" -o "$work/peer.html"); then
      peer_s=$(min "$peer_s" "$(field seconds "$m")")
      peer_peak=$(min "$peer_peak" "$(field peak_kib "$m")")
      echo "round $round: highlight $(field seconds "$m") s, $(field peak_kib "$m") KiB peak"
    else
      echo "round $round: highlight failed: $m"
    fi
  fi
done

if [ -z "$ours_s" ]; then
  echo "goal: HTML export of 20 MB of C/C++ headers over highlight -O html | <= 1.00x | our export failed | MISSED"
  exit 1
fi
out_bytes=$(stat -c %s "$work/ours.html")
paragraphs=$(grep -c '^<p ' "$work/ours.html" || true)
printf '%-12s %9s %12s %12s\n' program seconds peak_MiB output_MB
awk -v s="$ours_s" -v k="$ours_peak" -v o="$out_bytes" 'BEGIN { printf "%-12s %9.3f %12.1f %12.1f\n", "ours", s, k / 1024, o / 1e6 }'
if [ -n "$peer_s" ]; then
  awk -v s="$peer_s" -v k="$peer_peak" -v o="$(stat -c %s "$work/peer.html")" \
    'BEGIN { printf "%-12s %9.3f %12.1f %12.1f\n", "highlight", s, k / 1024, o / 1e6 }'
  awk -v a="$ours_s" -v b="$peer_s" 'BEGIN {
    r = a / b; printf "goal: HTML export of 20 MB of C/C++ headers, whole process, over highlight -O html | <= 1.00x | %.2fx (%.3f s vs %.3f s) | %s\n", r, a, b, r <= 1 ? "met" : "MISSED" }'
else
  echo "goal: HTML export of 20 MB of C/C++ headers, whole process, over highlight -O html | <= 1.00x | no peer | MISSED"
fi
awk -v k="$ours_peak" -v u="$units" 'BEGIN {
  r = k * 1024 / u; printf "goal: peak memory of the export process over the source'"'"'s UTF-16 size | <= 2.00x | %.2fx (%.1f MiB vs %.1f MiB) | %s\n", r, k / 1024, u / 1048576, r <= 2 ? "met" : "MISSED" }'
# The document's lines: a file that ends with a line break ends with an empty line in the editor.
doc_lines=$(field lines "$detail")
same=MISSED
[ "$paragraphs" = "$doc_lines" ] && [ "$ok" = 1 ] && same=met
echo "goal: exported paragraphs against the document's lines | equal | $paragraphs vs $doc_lines | $same"
awk -v b="$(field rss_before_export_kib "$detail")" -v k="$(field peak_kib "$detail")" -v u="$units" 'BEGIN {
  r = (k - b) * 1024 / u; printf "goal: memory the export adds at its peak over the source'"'"'s UTF-16 size | <= 2.00x | %.2fx (%.1f MiB) | %s\n", r, (k - b) / 1024, r <= 2 ? "met" : "MISSED" }'
echo "times: the fastest of $rounds rounds of each whole process; peak: the smallest peak resident size of a round"
