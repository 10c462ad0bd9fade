#!/usr/bin/env bash
# The highlighter on a generated 20 MB C-like source (keywords, strings, comments, numbers).
# - The tokenizer alone, in its process, with a rule tree built in code: line by line, and the same
#   text as one 10 MB line. Goal: the single long line as fast per byte as many short ones (at least
#   half the speed).
# - The HTML export beside the peers, like with like: our whole process (bench_Highlighter --html:
#   start, read the file into an editor control with the built-in C or JavaScript definition of
#   resources/Highlighters, write the highlighted HTML page) against the peers' whole processes
#   writing HTML of the same file: `source-highlight -f html` and `highlight -O html` with their C and
#   JavaScript lexers. Goal: at least 3 times faster than the faster peer, for each definition.
# Each time is the best of three; the output sizes are printed beside the times. A missing or failing
# peer misses the goals against it, with the reason.
# goals: 3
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
awk -v b="$bytes" -v s="$ours_s" 'BEGIN { printf "tokenizer alone (lines)              %7.3f s  %8.1f MB/s\n", s, b / 1e6 / s }'
awk -v b="$single_bytes" -v s="$single_s" -v lb="$bytes" -v ls="$ours_s" 'BEGIN {
  r = (b / s) / (lb / ls)
  printf "tokenizer alone (one line)           %7.3f s  %8.1f MB/s  (%.2fx the per-byte speed of lines)\n",
         s, b / 1e6 / s, r
  printf "goal: one 10 MB line per byte against many short lines | >= 0.50x | %.2fx | %s\n", r, (r >= 0.5 ? "met" : "MISSED")
}'

# timed <name> <output file> <command...>: the best of three whole runs, printed with the output's
# size; the seconds go to $work/t, or "failed" when a run failed.
timed() {
  local name=$1 out=$2 times=() start
  shift 2
  for _ in 1 2 3; do
    start=$(now)
    if ! "$@" >/dev/null 2>"$work/errors"; then
      echo "$name: failed: $(head -c 300 "$work/errors")" >&2
      echo failed >"$work/t"
      return 0
    fi
    times+=("$(elapsed "$start")")
  done
  local t; t=$(best "${times[@]}")
  awk -v n="$name" -v b="$bytes" -v s="$t" -v o="$(stat -c %s "$out")" \
    'BEGIN { printf "%-36s %7.3f s  %8.1f MB/s  %10d bytes of HTML\n", n, s, b / 1e6 / s, o }'
  echo "$t" >"$work/t"
}

missing=()
for peer in source-highlight highlight; do
  command -v "$peer" >/dev/null || {
    missing+=("$peer")
    echo "$peer: not installed (Debian package \"$peer\")"
  }
done

definitions="$(cd "$(dirname "$0")/.." && pwd)/resources/Highlighters"
for pair in "C:c" "JavaScript:js"; do
  name=${pair%%:*} lexer=${pair##*:}
  what="HTML export with the built-in $name definition over the faster peer, whole processes"
  timed "ours, built-in $name definition" "$work/ours.html" "$bin" --html "$src" "$work/ours.html" "$definitions/$name.json"
  ours_html=$(cat "$work/t")
  reasons=()
  for m in "${missing[@]}"; do reasons+=("$m is not installed"); done
  peer_best=""
  if command -v source-highlight >/dev/null; then
    timed "source-highlight -s $lexer -f html" "$work/sh.html" source-highlight -s "$lexer" -f html -i "$src" -o "$work/sh.html"
    t=$(cat "$work/t")
    if [ "$t" = failed ]; then reasons+=("source-highlight failed"); else peer_best=$t; fi
  fi
  if command -v highlight >/dev/null; then
    timed "highlight --syntax=$lexer -O html" "$work/hl.html" highlight --syntax="$lexer" -O html -i "$src" -o "$work/hl.html"
    t=$(cat "$work/t")
    if [ "$t" = failed ]; then
      reasons+=("highlight failed")
    elif [ -z "$peer_best" ] || awk -v a="$t" -v b="$peer_best" 'BEGIN { exit !(a < b) }'; then
      peer_best=$t
    fi
  fi
  [ "$ours_html" != failed ] || reasons+=("our export failed")
  if [ ${#reasons[@]} != 0 ]; then
    reason=$(printf '%s; ' "${reasons[@]}")
    echo "goal: $what | >= 3x | ${reason%; } | MISSED"
  else
    awk -v w="$what" -v p="$peer_best" -v s="$ours_html" 'BEGIN {
      r = p / s
      printf "goal: %s | >= 3x | %.2fx | %s\n", w, r, (r >= 3 ? "met" : "MISSED")
    }'
  fi
done
[ ${#missing[@]} = 0 ] || exit 1
