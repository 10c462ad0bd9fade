#!/usr/bin/env bash
# Search-all over a generated 100 MB document (about 1.6 million lines of mixed ASCII and accented
# text, UTF-8 on disk, held as UTF-16 in a line store) with the normal and the regular-expression
# engines, beside ripgrep (rg --count-matches) and GNU grep (grep -c, which counts matching lines)
# over the same file in the same run. Our times are of the search alone (the document is loaded
# first); the peers' include reading the file from the page cache. Each time is the best of three.
# Goals: literal search-all within 1.5 times ripgrep, regular expressions within 2 times; memory for
# hits proportional to the hits, not to the text.
# Usage: bench/search.sh <bench build folder>
set -euo pipefail
build=${1:?bench build folder}
bin="$build/bench/bench_Search"
[ -x "$bin" ] || { echo "search: $bin is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
doc="$work/document.txt"
"$bin" --generate "$doc"

have_rg=1
if ! command -v rg >/dev/null; then
  have_rg=0
  echo "ripgrep (rg) is not installed (Debian package ripgrep): showing GNU grep only"
fi

now() { date +%s.%N; }
best_of_three() {
  local best=""
  for _ in 1 2 3; do
    local start end t
    start=$(now)
    out=$("$@" 2>/dev/null || true)
    end=$(now)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  echo "$best ${out:-0}"
}

ours=$("$bin" --measure "$doc")
echo "$ours" | head -n1

# name | our case | peer options | pattern
cases=(
  "literal|-F|needle"
  "literal-ignore-case|-F -i|needle"
  "regex-literal-prefix|-E|needle[0-9]+"
  "regex-no-literal|-E|[A-Z][a-z]*[0-9]"
)
printf '%-22s %10s %9s %9s %12s %9s %9s %9s %7s\n' case hits ours_s rg_s rg_matches ratio grep_s grep_lines peak_MiB
for entry in "${cases[@]}"; do
  IFS='|' read -r name opts pattern <<<"$entry"
  line=$(grep "^case=$name " <<<"$ours")
  hits=$(sed -E 's/.* hits=([0-9]+).*/\1/' <<<"$line")
  secs=$(sed -E 's/.* seconds=([0-9.]+).*/\1/' <<<"$line")
  peak=$(sed -E 's/.* peak_extra_kib=([0-9-]+).*/\1/' <<<"$line")
  # shellcheck disable=SC2086
  read -r grep_s grep_n < <(best_of_three grep -c $opts -- "$pattern" "$doc")
  rg_s="-" rg_n="-" ratio="-"
  if [ "$have_rg" = 1 ]; then
    rg_opts=${opts/-E/}
    # shellcheck disable=SC2086
    read -r rg_s rg_n < <(best_of_three rg --no-config --count-matches $rg_opts -- "$pattern" "$doc")
    ratio=$(awk -v a="$secs" -v b="$rg_s" 'BEGIN { printf "%.2fx", a / b }')
  fi
  printf '%-22s %10s %9s %9s %12s %9s %9s %9s %7.1f\n' "$name" "$hits" "$secs" "$rg_s" "$rg_n" "$ratio" \
    "$grep_s" "$grep_n" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
done
grep '^status' <<<"$ours" || true
echo "ratio: our search-all time over ripgrep's (goals: literal <= 1.50x, regular expressions <= 2.00x)"
echo "peak_MiB: memory the search added at its peak (the regular-expression engine holds about 1 M code units of the joined text at a time)"
echo "note: our text is UTF-16 in memory (twice the bytes the peers read as UTF-8)"
