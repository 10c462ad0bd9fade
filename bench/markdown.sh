#!/usr/bin/env bash
# Converts a generated 10 MB Markdown corpus (headings, paragraphs with emphasis, links and code spans,
# lists, block quotes, fenced code, tables) and the pathological inputs (unmatched backticks, "*a" pairs,
# unclosed "[", a single-token paragraph), each of them also at double size, with our CommonMark engine
# beside cmark on the same files in the same run. Goals: the realistic corpus within 1.5 times cmark's
# time; every pathological case linear (double the input at most 2.3 times the time). Each time is the
# best of several runs; ours includes UTF-8 decoding and encoding, cmark's the whole process.
# Usage: bench/markdown.sh <bench build folder>
set -euo pipefail
build=${1:?bench build folder}
bin="$build/bench/bench_Markdown"
[ -x "$bin" ] || { echo "markdown: $bin is not built" >&2; exit 1; }
command -v cmark >/dev/null || { echo "markdown: cmark is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --generate "$work"

now() { date +%s.%N; }
best() { printf '%s\n' "$@" | sort -g | head -n1; }
ours() { sed -E 's/.*seconds=([0-9.]+).*/\1/' <<<"$("$bin" "$1" 3)"; }
theirs() {
  local times=() start
  for _ in 1 2 3 4 5; do
    start=$(now)
    cmark "$1" >/dev/null
    times+=("$(echo "$(now) $start" | awk '{ printf "%.4f", $1 - $2 }')")
  done
  best "${times[@]}"
}

printf '%-26s %10s %10s %10s\n' "input" "ours s" "cmark s" "ours/cmark"
row() { # name file -> prints a row, leaves our time in $t and cmark's in $c
  t=$(ours "$2")
  c=$(theirs "$2")
  printf '%-26s %10.4f %10.4f %9.2fx\n' "$1" "$t" "$c" "$(awk -v a="$t" -v b="$c" 'BEGIN { print a / b }')"
}

row "realistic 10 MB" "$work/realistic.md"
realistic=$t
realistic_cmark=$c
summary=()
for name in backticks emphasis brackets token; do
  case $name in
  backticks) label="unmatched backticks" ;;
  emphasis) label='"*a" pairs' ;;
  brackets) label='"[" openers' ;;
  token) label="single-token paragraph" ;;
  esac
  row "$label x1" "$work/$name-1.md"
  one=$t
  row "$label x2" "$work/$name-2.md"
  two=$t
  summary+=("$(awk -v l="$label" -v a="$one" -v b="$two" 'BEGIN {
    r = a > 0 ? b / a : 0
    printf "%-26s doubling ratio %.2f (goal <= 2.30: %s)", l, r, r <= 2.3 ? "met" : "MISSED" }')")
done
echo
awk -v a="$realistic" -v b="$realistic_cmark" 'BEGIN {
  r = a / b
  printf "%-26s %.2fx cmark (goal <= 1.50x: %s)\n", "realistic corpus", r, r <= 1.5 ? "met" : "MISSED" }'
printf '%s\n' "${summary[@]}"
