#!/usr/bin/env bash
# Tokenizes a generated 20 MB C-like source (keywords, strings, comments, numbers) with a rule tree
# built in code, line by line, and the same text as one 10 MB line; beside source-highlight and
# highlight on the same file when they are installed. Goal: at least 3 times faster than the faster
# peer, and a single long line as fast per byte as many short ones. The built-in C and JavaScript
# definitions (resources/Highlighters) run on the same file beside the peers' C and JavaScript
# lexers, with the same goal. Each time is the best of three.
# Usage: bench/highlighter.sh <bench build folder>
set -euo pipefail
build=${1:?bench build folder}
bin="$build/bench/bench_Highlighter"
[ -x "$bin" ] || { echo "highlighter: $bin is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src="$work/source.c"
"$bin" --generate "$src"
bytes=$(stat -c %s "$src")

now() { date +%s.%N; }
best() { printf '%s\n' "$@" | sort -g | head -n1; }
elapsed() { echo "$(now) $1" | awk '{ printf "%.3f", $1 - $2 }'; }

ours=() single=() line=""
for _ in 1 2 3; do
  line=$("$bin" --measure "$src")
  ours+=("$(sed -E 's/.* seconds=([0-9.]+).*/\1/' <<<"$line")")
  single+=("$(sed -E 's/.*single_seconds=([0-9.]+).*/\1/' <<<"$line")")
done
ours_s=$(best "${ours[@]}")
single_s=$(best "${single[@]}")
single_bytes=$(sed -E 's/.*single_bytes=([0-9]+).*/\1/' <<<"$line")
tokens=$(sed -E 's/.*tokens=([0-9]+).*/\1/' <<<"$line")

printf 'source: %.1f MB, %s tokens\n' "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$tokens"
awk -v b="$bytes" -v s="$ours_s" 'BEGIN { printf "TWrenpadHighlighter (lines)     %7.3f s  %8.1f MB/s\n", s, b / 1e6 / s }'
awk -v b="$single_bytes" -v s="$single_s" -v lb="$bytes" -v ls="$ours_s" 'BEGIN {
  r = (b / s) / (lb / ls)
  printf "TWrenpadHighlighter (one line)  %7.3f s  %8.1f MB/s  (%.2fx the per-byte speed of lines: %s)\n",
         s, b / 1e6 / s, r, (r >= 0.5 ? "linear" : "NOT LINEAR")
}'

peer_best=""
run_peer() { # name, command...
  local name=$1; shift
  local times=()
  for _ in 1 2 3; do
    local start; start=$(now)
    "$@" >/dev/null 2>&1 || { echo "$name: failed on the source" >&2; return; }
    times+=("$(elapsed "$start")")
  done
  local t; t=$(best "${times[@]}")
  awk -v n="$name" -v b="$bytes" -v s="$t" 'BEGIN { printf "%-31s %7.3f s  %8.1f MB/s\n", n, s, b / 1e6 / s }'
  if [ -z "$peer_best" ] || awk -v a="$t" -v b="$peer_best" 'BEGIN { exit !(a < b) }'; then peer_best=$t; fi
}

missing=()
if command -v source-highlight >/dev/null; then
  run_peer "source-highlight" source-highlight -s c -f esc -i "$src" -o STDOUT
else
  missing+=("source-highlight")
fi
if command -v highlight >/dev/null; then
  run_peer "highlight" highlight --syntax=c -O ansi -i "$src"
else
  missing+=("highlight")
fi
for m in "${missing[@]}"; do
  echo "$m: not installed (Debian package \"$m\"; add it to scripts/install-deps to compare)"
done
if [ -n "$peer_best" ]; then
  awk -v p="$peer_best" -v s="$ours_s" 'BEGIN {
    r = p / s
    printf "goal: speed-up over the faster peer | >= 3x | %.1fx | %s\n", r, (r >= 3 ? "met" : "MISSED")
  }'
fi

# The built-in definitions, each beside the peers' lexer of its language.
definitions="$(cd "$(dirname "$0")/.." && pwd)/resources/Highlighters"
for pair in "C:c" "JavaScript:js"; do
  name=${pair%%:*} lexer=${pair##*:}
  times=()
  for _ in 1 2 3; do
    out=$("$bin" --measure "$src" "$definitions/$name.json")
    times+=("$(sed -E 's/.* seconds=([0-9.]+).*/\1/' <<<"$out")")
  done
  def_s=$(best "${times[@]}")
  awk -v n="built-in $name definition" -v b="$bytes" -v s="$def_s" \
    'BEGIN { printf "%-31s %7.3f s  %8.1f MB/s\n", n, s, b / 1e6 / s }'
  peer_best=""
  command -v source-highlight >/dev/null && run_peer "source-highlight ($lexer)" source-highlight -s "$lexer" -f esc -i "$src" -o STDOUT
  command -v highlight >/dev/null && run_peer "highlight ($lexer)" highlight --syntax="$lexer" -O ansi -i "$src"
  if [ -n "$peer_best" ]; then
    awk -v p="$peer_best" -v s="$def_s" -v n="$name" 'BEGIN {
      r = p / s
      printf "goal: built-in %s definition over the faster peer | >= 3x | %.1fx | %s\n", n, r, (r >= 3 ? "met" : "MISSED")
    }'
  fi
done
