#!/usr/bin/env bash
# The spelling scan of a control (DoSpellCheck with the en_GB dictionary) on 5 MB of English beside
# `hunspell -l -d en_GB` on the same file, both timed as whole processes, best of three; both must
# report the same number of misspelt words. Goal: at most twice the peer's time. Then the control's
# other highlighting benchmarks (bench_HighlightingControl) with their goals.
# goals: 7 (1 here, 6 of bench_HighlightingControl)
# Usage: bench/highlighting_control.sh <bench build folder>
set -euo pipefail
build=${1:?bench build folder}
bin="$build/bench/bench_HighlightingControl"
[ -x "$bin" ] || { echo "highlighting_control: $bin is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prose="$work/prose.txt"
"$bin" --prose "$prose"

now() { date +%s.%N; }
best() { printf '%s\n' "$@" | sort -g | head -n1; }
elapsed() { echo "$(now) $1" | awk '{ printf "%.3f", $1 - $2 }'; }

what="spelling scan of 5 MB over hunspell -l"
ours=() peer=() ours_count="" peer_count="" peer_trouble=""
command -v hunspell >/dev/null || peer_trouble="hunspell is not installed"
for _ in 1 2 3; do
  start=$(now)
  ours_count=$("$bin" --spell "$prose")
  ours+=("$(elapsed "$start")")
  [ -z "$peer_trouble" ] || continue
  start=$(now)
  if ! hunspell -l -d en_GB "$prose" >"$work/peer.out"; then
    peer_trouble="hunspell -l -d en_GB failed"
    continue
  fi
  peer+=("$(elapsed "$start")")
  peer_count=$(wc -l <"$work/peer.out")
done
ours_s=$(best "${ours[@]}")
echo "DoSpellCheck (whole process)  $ours_s s, $ours_count errors"
if [ -n "$peer_trouble" ]; then
  echo "goal: $what | <= 2.00x | $peer_trouble | MISSED"
  "$bin"
  exit 1
fi
peer_s=$(best "${peer[@]}")
echo "hunspell -l -d en_GB          $peer_s s, $peer_count errors"
if [ "$ours_count" != "$peer_count" ]; then
  echo "highlighting_control: the error counts differ" >&2
  echo "goal: $what | <= 2.00x | counts differ ($ours_count vs $peer_count) | MISSED"
else
  awk -v a="$ours_s" -v b="$peer_s" 'BEGIN {
    r = a / b
    printf "goal: spelling scan of 5 MB over hunspell -l | <= 2.00x | %.2fx | %s\n", r, (r <= 2 ? "met" : "MISSED")
  }'
fi

"$bin"
