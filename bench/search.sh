#!/usr/bin/env bash
# Search-all over a generated 100 MB document (about 1.6 million lines of mixed ASCII and accented
# text, UTF-8 on disk, held as UTF-16 in a line store) with the normal and the regular-expression
# engines, beside ripgrep (rg --count-matches) and GNU grep (grep -c, which counts matching lines)
# over the same file in the same run. Against the peers, our time is of a whole process too (start,
# load the file from the page cache, search once, print the count: bench_Search --count), timed as
# theirs are; our search alone (the document loaded once, first) is shown beside it and set against
# the in-memory floor.
# The machine may be shared: each round runs every case once for us, ripgrep and grep in turn, and
# the table shows the fastest round of each, with the load average before and after.
# Goals: literal search-all within 1.5 times ripgrep (both whole processes from the file), regular
# expressions within 2 times, the same hits as ripgrep (in both of our ways); memory for hits proportional
# to the hits, not to the text: in every case at most 3 times the hits' own size (a growing array's
# copy) plus 8 MiB; and within 1.5 times the in-memory floor (bench_ScanFloor: the same cases over
# the same text as one UTF-16 buffer, a vectorised scan for the literals and PCRE2's JIT for the
# regular expressions), both sides in memory. Without ripgrep, or when it fails, the goals against it
# are missed.
# Then ten search-all rounds of every case in a row after one load (bench_Search --rounds), beside an
# in-memory floor over the same text as one UTF-16 buffer (a vector scan of the same width for the
# literals, PCRE2-16 JIT for the expressions), on the generated document and on 100 MB of real C
# and C++ headers, at the machine's own vector level and with QM_VECTOR_LEVEL=2 and 0. Goals: the
# median round within 1.5 times the floor's, the slowest round within twice the first, the hits
# equal to the floor's.
# goals: 127 (19 here, then 18 in each of the six ten-round runs)
# Usage: bench/search.sh <bench build folder> [rounds, default SEARCH_ROUNDS or 7]
#   QM_VECTOR_LEVEL=0..3 caps our vector unit (scalar, SSE2, AVX2, AVX-512).
set -euo pipefail
build=${1:?bench build folder}
rounds=${2:-${SEARCH_ROUNDS:-7}}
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

# Wall time of a command in seconds (no process started for the clock), then its output; "failed"
# in place of the output when it exited with a status above 1 (1 only says that nothing matched).
timed() {
  local start end out code=0
  start=$EPOCHREALTIME
  out=$("$@" 2>/dev/null) || code=$?
  end=$EPOCHREALTIME
  [ "$code" -le 1 ] || out=failed
  awk -v a="$start" -v b="$end" -v o="${out:-0}" 'BEGIN { printf "%.5f %s\n", b - a, o }'
}
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }

# name | peer options | pattern (the same cases as bench/Search.cpp)
cases=(
  "literal|-F|needle"
  "literal-ignore-case|-F -i|needle"
  "regex-literal-prefix|-E|needle[0-9]+"
  "regex-no-literal|-E|[A-Z][a-z]*[0-9]"
  "regex-classes|-E|[A-Z][a-z]+[0-9]+"
  "regex-prefix-class|-E|buffer[A-Za-z_]*\\("
)

coproc OURS { "$bin" --serve "$doc"; }
read -r header <&"${OURS[0]}"
load_before=$(uptime | sed 's/.*load average: //')
declare -A ours_s ours_hits ours_peak ours_hit_kib ours_whole_s ours_whole_n rg_s rg_n rg_failed grep_s grep_n status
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
    ours_hit_kib[$name]=$(sed -E 's/.* hit_kib=([0-9]+).*/\1/' <<<"$line")
    status[$name]=$(sed -E 's/.* status=(.*)/\1/' <<<"$line")
    read -r t n < <(timed "$bin" --count "$name" "$doc")
    [ "$n" = failed ] || ours_whole_s[$name]=$(min "${ours_whole_s[$name]:-}" "$t")
    [ -n "${ours_whole_n[$name]:-}" ] && [ "${ours_whole_n[$name]}" != "$n" ] && n=failed
    ours_whole_n[$name]=$n
    if [ "$have_rg" = 1 ]; then
      # shellcheck disable=SC2086
      read -r t n < <(timed rg --no-config --count-matches ${opts/-E/} -- "$pattern" "$doc")
      if [ "$n" = failed ]; then
        rg_failed[$name]=1
      else
        rg_s[$name]=$(min "${rg_s[$name]:-}" "$t")
        rg_n[$name]=$n
      fi
    fi
    # shellcheck disable=SC2086
    read -r t n < <(timed grep -c $opts -- "$pattern" "$doc")
    grep_s[$name]=$(min "${grep_s[$name]:-}" "$t")
    grep_n[$name]=$n
  done
done
exec {OURS[1]}>&-
wait "$OURS_PID" 2>/dev/null || true
# The in-memory floor, as many rounds in its own process.
declare -A floor_s floor_hits
floor_bin="$build/bench/bench_ScanFloor"
floor_trouble=""
if [ ! -x "$floor_bin" ]; then
  floor_trouble="bench_ScanFloor is not built"
elif ! "$floor_bin" "$doc" "$rounds" >"$work/floor"; then
  floor_trouble="bench_ScanFloor failed"
fi
if [ -z "$floor_trouble" ]; then
  while read -r line; do
    name=$(sed -E 's/^case=([^ ]+).*/\1/' <<<"$line")
    floor_s[$name]=$(sed -E 's/.* seconds=([0-9.]+).*/\1/' <<<"$line")
    floor_hits[$name]=$(sed -E 's/.* hits=([0-9]+).*/\1/' <<<"$line")
  done <"$work/floor"
fi
load_after=$(uptime | sed 's/.*load average: //')

echo "$header rounds=$rounds"
echo "load average (1, 5, 15 min): before $load_before; after $load_after"
printf '%-22s %10s %9s %9s %9s %12s %9s %9s %10s %8s\n' case hits ours_s ours_proc rg_s rg_matches ratio grep_s grep_lines peak_MiB
for entry in "${cases[@]}"; do
  IFS='|' read -r name _ _ <<<"$entry"
  ratio="-"
  if [ -n "${rg_s[$name]:-}" ] && [ -n "${ours_whole_s[$name]:-}" ]; then
    ratio=$(awk -v a="${ours_whole_s[$name]}" -v b="${rg_s[$name]}" 'BEGIN { printf "%.2fx", a / b }')
  fi
  printf '%-22s %10s %9s %9s %9s %12s %9s %9s %10s %8.1f\n' "$name" "${ours_hits[$name]}" "${ours_s[$name]}" \
    "${ours_whole_s[$name]:-failed}" "${rg_s[$name]:--}" "${rg_n[$name]:--}" "$ratio" "${grep_s[$name]}" "${grep_n[$name]}" \
    "$(awk -v k="${ours_peak[$name]}" 'BEGIN { print k / 1024 }')"
  [ "${status[$name]}" = "-" ] || echo "  status of $name: ${status[$name]//_/ }"
done
peer_trouble=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name _ _ <<<"$entry"
  limit=2.00
  case "$name" in literal*) limit=1.50 ;; esac
  what="search-all $name, our whole process over ripgrep's"
  reason=""
  if [ "$have_rg" = 0 ]; then
    reason="ripgrep is not installed"
  elif [ -n "${rg_failed[$name]:-}" ] || [ -z "${rg_s[$name]:-}" ]; then
    reason="ripgrep failed"
  elif [ -z "${ours_whole_s[$name]:-}" ] || [ "${ours_whole_n[$name]}" = failed ]; then
    reason="our whole process failed or its hits changed between rounds"
  fi
  if [ -n "$reason" ]; then
    peer_trouble=1
    echo "goal: $what | <= ${limit}x | $reason | MISSED"
    echo "goal: hits of $name against ripgrep | equal | $reason | MISSED"
    continue
  fi
  awk -v w="$what" -v a="${ours_whole_s[$name]}" -v b="${rg_s[$name]}" -v l="$limit" 'BEGIN {
    r = a / b; printf "goal: %s | <= %.2fx | %.2fx | %s\n", w, l, r, r <= l ? "met" : "MISSED" }'
  same=MISSED
  [ "${ours_hits[$name]}" = "${rg_n[$name]}" ] && [ "${ours_whole_n[$name]}" = "${rg_n[$name]}" ] && same=met
  echo "goal: hits of $name against ripgrep | equal | ${ours_hits[$name]} (whole process ${ours_whole_n[$name]}) vs ${rg_n[$name]} | $same"
done
for entry in "${cases[@]}"; do
  IFS='|' read -r name _ _ <<<"$entry"
  what="search-all $name over the in-memory floor"
  if [ -n "$floor_trouble" ] || [ -z "${floor_s[$name]:-}" ]; then
    echo "goal: $what | <= 1.50x | ${floor_trouble:-no floor for $name} | MISSED"
    continue
  fi
  echo "floor of $name: ${floor_s[$name]} s, ${floor_hits[$name]} matches (ours ${ours_s[$name]} s, ${ours_hits[$name]} hits)"
  awk -v w="$what" -v a="${ours_s[$name]}" -v b="${floor_s[$name]}" 'BEGIN {
    r = a / b; printf "goal: %s | <= 1.50x | %.2fx | %s\n", w, r, r <= 1.5 ? "met" : "MISSED" }'
done
# Memory: the case furthest over its budget (3 times its hits' size plus 8 MiB).
worst="" worst_over=""
for entry in "${cases[@]}"; do
  IFS='|' read -r name _ _ <<<"$entry"
  over=$(awk -v p="${ours_peak[$name]:-0}" -v h="${ours_hit_kib[$name]:-0}" 'BEGIN { printf "%.4f", p / (3 * h + 8192) }')
  if [ -z "$worst_over" ] || awk -v a="$over" -v b="$worst_over" 'BEGIN { exit !(a > b) }'; then
    worst=$name worst_over=$over
  fi
done
awk -v n="$worst" -v p="${ours_peak[$worst]:-0}" -v h="${ours_hit_kib[$worst]:-0}" 'BEGIN {
  budget = 3 * h + 8192
  printf "goal: memory search-all adds, worst case (%s) | <= 3x the hits + 8 MiB (%.1f MiB) | %.1f MiB | %s\n",
    n, budget / 1024, p / 1024, p <= budget ? "met" : "MISSED" }'
echo "times: the fastest of $rounds rounds; ours_s: our search alone; ours_proc: our whole process (load and search); ratio: ours_proc over ripgrep's whole process (goals: literal <= 1.50x, regular expressions <= 2.00x)"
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
# A missing or failing peer fails the run.
[ "$peer_trouble" = 0 ] && [ -z "$floor_trouble" ] || status=1
exit $status
