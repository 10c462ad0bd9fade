#!/usr/bin/env bash
# Converts a generated 10 MB Markdown corpus (headings, paragraphs with emphasis, links and code spans,
# lists, block quotes, fenced code, tables) and the pathological inputs (unmatched backticks, "*a" pairs,
# unclosed "[", a single-token paragraph), each of them also at double size, with our CommonMark engine
# beside cmark on the same files in the same run. Goals: the realistic corpus within 1.5 times cmark's
# time; every pathological case linear (double the input at most 2.3 times the time).
#
# The machine may be shared: ours and cmark run interleaved, one after the other on each file, for several
# rounds, and each time printed is the minimum over the rounds, with the load average before and after.
# Ours is the best in-process time of one round (the corpus converted once, every pathological input the
# same number of times, so that the two sizes of a pair have as many chances at their best) and includes
# UTF-8 decoding and encoding; cmark's is the whole process, once per round.
# Usage: bench/markdown.sh <bench build folder> [rounds (default 5)]
set -euo pipefail
build=${1:?bench build folder}
rounds=${2:-5}
bin="$build/bench/bench_Markdown"
[ -x "$bin" ] || { echo "markdown: $bin is not built" >&2; exit 1; }
command -v cmark >/dev/null || { echo "markdown: cmark is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --generate "$work"

load() { cut -d' ' -f1-3 /proc/loadavg; }
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }
ours() { sed -E 's/.*seconds=([0-9.]+).*/\1/' <<<"$("$bin" "$1" "$2")"; }
theirs() {
  local start=$EPOCHREALTIME
  cmark "$1" >/dev/null
  awk -v a="$EPOCHREALTIME" -v b="$start" 'BEGIN { printf "%.4f", a - b }'
}

names=(realistic backticks-1 backticks-2 emphasis-1 emphasis-2 brackets-1 brackets-2 token-1 token-2)
declare -A label=(
  [realistic]="realistic 10 MB"
  [backticks-1]="unmatched backticks x1" [backticks-2]="unmatched backticks x2"
  [emphasis-1]='"*a" pairs x1' [emphasis-2]='"*a" pairs x2'
  [brackets-1]='"[" openers x1' [brackets-2]='"[" openers x2'
  [token-1]="single-token paragraph x1" [token-2]="single-token paragraph x2"
)
declare -A t c
echo "load average before: $(load)"
for ((round = 1; round <= rounds; ++round)); do
  for name in "${names[@]}"; do
    file="$work/$name.md"
    runs=20
    [ "$name" = realistic ] && runs=1
    t[$name]=$(min "$(ours "$file" $runs)" "${t[$name]:-}")
    c[$name]=$(min "$(theirs "$file")" "${c[$name]:-}")
  done
done
echo "load average after:  $(load)"
echo
printf '%-26s %10s %10s %10s   (minimum of %d interleaved rounds)\n' "input" "ours s" "cmark s" "ours/cmark" \
  "$rounds"
for name in "${names[@]}"; do
  printf '%-26s %10.4f %10.4f %9.2fx\n' "${label[$name]}" "${t[$name]}" "${c[$name]}" \
    "$(awk -v a="${t[$name]}" -v b="${c[$name]}" 'BEGIN { print a / b }')"
done
echo
awk -v a="${t[realistic]}" -v b="${c[realistic]}" 'BEGIN {
  r = a / b
  printf "goal: realistic corpus over cmark | <= 1.50x | %.2fx | %s\n", r, r <= 1.5 ? "met" : "MISSED" }'
for kind in backticks emphasis brackets token; do
  awk -v l="${label[$kind-1]% x1}" -v a="${t[$kind-1]}" -v b="${t[$kind-2]}" 'BEGIN {
    if (a < 0.05) { printf "goal: doubling ratio, %s | <= 2.30 | too small to measure (%.4f s) | MISSED\n", l, a; exit }
    r = b / a
    printf "goal: doubling ratio, %s | <= 2.30 | %.2f | %s\n", l, r, r <= 2.3 ? "met" : "MISSED" }'
done
