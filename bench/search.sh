#!/usr/bin/env bash
# Search-all over a generated 100 MB document (about 1.6 million lines of mixed ASCII and accented
# text, UTF-8 on disk, held as UTF-16 in a line store) with the normal and the regular-expression
# engines, beside ripgrep (rg --count-matches) and GNU grep (grep -c, which counts matching lines)
# over the same file in the same run. Our times are of the search alone (the document is loaded
# once, first); the peers' are of the whole process, reading the file from the page cache.
# The machine may be shared: each round runs every case once for us, ripgrep and grep in turn, and
# the table shows the fastest round of each, with the load average before and after.
# Goals: literal search-all within 1.5 times ripgrep, regular expressions within 2 times; memory for
# hits proportional to the hits, not to the text.
# Then ten search-all rounds of every case in a row after one load (bench_Search --rounds), beside an
# in-memory floor over the same text as one UTF-16 buffer (a vector scan of the same width for the
# literals, PCRE2-16 JIT for the expressions), on the generated document and on 100 MB of real C
# and C++ headers, at the machine's own vector level and with QM_VECTOR_LEVEL=2 and 0. Goals: the
# median round within 1.5 times the floor's, the slowest round within twice the first, the hits
# equal to the floor's.
# Usage: bench/search.sh <bench build folder> [rounds, default 7]
#   QM_VECTOR_LEVEL=0..3 caps our vector unit (scalar, SSE2, AVX2, AVX-512).
set -euo pipefail
build=${1:?bench build folder}
rounds=${2:-7}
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

# Wall time of a command in seconds (no process started for the clock), then its output.
timed() {
  local start end out
  start=$EPOCHREALTIME
  out=$("$@" 2>/dev/null || true)
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" -v o="${out:-0}" 'BEGIN { printf "%.5f %s\n", b - a, o }'
}
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }

# name | peer options | pattern (the same cases as bench/Search.cpp)
cases=(
  "literal|-F|needle"
  "literal-ignore-case|-F -i|needle"
  "regex-literal-prefix|-E|needle[0-9]+"
  "regex-no-literal|-E|[A-Z][a-z]*[0-9]"
)

coproc OURS { "$bin" --serve "$doc"; }
read -r header <&"${OURS[0]}"
load_before=$(uptime | sed 's/.*load average: //')
declare -A ours_s ours_hits ours_peak rg_s rg_n grep_s grep_n status
for ((round = 1; round <= rounds; ++round)); do
  for entry in "${cases[@]}"; do
    IFS='|' read -r name opts pattern <<<"$entry"
    echo "$name" >&"${OURS[1]}"
    read -r line <&"${OURS[0]}"
    secs=$(sed -E 's/.* seconds=([0-9.]+).*/\1/' <<<"$line")
    ours_s[$name]=$(min "${ours_s[$name]:-}" "$secs")
    ours_hits[$name]=$(sed -E 's/.* hits=([0-9]+).*/\1/' <<<"$line")
    peak=$(sed -E 's/.* peak_extra_kib=([0-9-]+).*/\1/' <<<"$line")
    ours_peak[$name]=$(awk -v a="${ours_peak[$name]:-0}" -v b="$peak" 'BEGIN { print (b + 0 > a + 0) ? b : a }')
    status[$name]=$(sed -E 's/.* status=(.*)/\1/' <<<"$line")
    if [ "$have_rg" = 1 ]; then
      # shellcheck disable=SC2086
      read -r t n < <(timed rg --no-config --count-matches ${opts/-E/} -- "$pattern" "$doc")
      rg_s[$name]=$(min "${rg_s[$name]:-}" "$t")
      rg_n[$name]=$n
    fi
    # shellcheck disable=SC2086
    read -r t n < <(timed grep -c $opts -- "$pattern" "$doc")
    grep_s[$name]=$(min "${grep_s[$name]:-}" "$t")
    grep_n[$name]=$n
  done
done
exec {OURS[1]}>&-
wait "$OURS_PID" 2>/dev/null || true
load_after=$(uptime | sed 's/.*load average: //')

echo "$header rounds=$rounds"
echo "load average (1, 5, 15 min): before $load_before; after $load_after"
printf '%-22s %10s %9s %9s %12s %9s %9s %10s %8s\n' case hits ours_s rg_s rg_matches ratio grep_s grep_lines peak_MiB
for entry in "${cases[@]}"; do
  IFS='|' read -r name _ _ <<<"$entry"
  ratio="-"
  if [ "$have_rg" = 1 ]; then
    ratio=$(awk -v a="${ours_s[$name]}" -v b="${rg_s[$name]}" 'BEGIN { printf "%.2fx", a / b }')
  fi
  printf '%-22s %10s %9s %9s %12s %9s %9s %10s %8.1f\n' "$name" "${ours_hits[$name]}" "${ours_s[$name]}" \
    "${rg_s[$name]:--}" "${rg_n[$name]:--}" "$ratio" "${grep_s[$name]}" "${grep_n[$name]}" \
    "$(awk -v k="${ours_peak[$name]}" 'BEGIN { print k / 1024 }')"
  [ "${status[$name]}" = "-" ] || echo "  status of $name: ${status[$name]//_/ }"
done
if [ "$have_rg" = 1 ]; then
  for entry in "${cases[@]}"; do
    IFS='|' read -r name _ _ <<<"$entry"
    limit=2.00
    case "$name" in literal*) limit=1.50 ;; esac
    awk -v n="$name" -v a="${ours_s[$name]}" -v b="${rg_s[$name]}" -v l="$limit" 'BEGIN {
      r = a / b; printf "goal: search-all %s over ripgrep | <= %.2fx | %.2fx | %s\n", n, l, r, r <= l ? "met" : "MISSED" }'
    same=MISSED
    [ "${ours_hits[$name]}" = "${rg_n[$name]}" ] && same=met
    echo "goal: hits of $name against ripgrep | equal | ${ours_hits[$name]} vs ${rg_n[$name]} | $same"
  done
fi
echo "times: the fastest of $rounds rounds; ratio: our search-all time over ripgrep's (goals: literal <= 1.50x, regular expressions <= 2.00x)"
echo "peak_MiB: memory the search added at its peak, over all rounds (the regular-expression engine holds about 1 M code units of the joined text at a time)"
echo "note: our text is UTF-16 in memory (twice the bytes the peers read as UTF-8)"

# The ten rounds after one load, on the generated document and on real headers.
real="$work/headers.txt"
find /usr/include -type f \( -name '*.h' -o -name '*.hpp' \) -print0 | LC_ALL=C sort -z |
  xargs -0 cat 2>/dev/null | head -c 100000000 >"$real" || true
status=0
for document in "$doc" "$real"; do
  for level in "" 2 0; do
    echo "== ten rounds on $(basename "$document"), QM_VECTOR_LEVEL=${level:-unset}"
    if [ -n "$level" ]; then
      QM_VECTOR_LEVEL=$level "$bin" --rounds "$document" | sed -E "s/^(goal: [^|]*)\|/\1on $(basename "$document" .txt) |/" || status=1
    else
      env -u QM_VECTOR_LEVEL "$bin" --rounds "$document" | sed -E "s/^(goal: [^|]*)\|/\1on $(basename "$document" .txt) |/" || status=1
    fi
  done
done
exit $status
