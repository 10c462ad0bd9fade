#!/usr/bin/env bash
# Formats generated SQL scripts (50,000 INSERT statements of about 5 MB, one SELECT of 20,000 columns,
# an IN list of 100,000 items, 20,000 nested parentheses, each also at double size) with the SQL
# formatter's default settings, beside `sqlformat -r -k upper` on the same files in the same run.
# Goals: at least 20 times faster than sqlformat; doubling an input at most 2.3 times the time; the
# formatting of the INSERT script takes at most 20 times its size in memory at its peak.
# Our times are the best of five rounds, base and double size in turn. sqlformat takes minutes per
# file, so it runs once, on the base-size files only, and is stopped after SQLFORMAT_TIMEOUT seconds
# (default 300). The speed-up compares whole processes, timed alike by /usr/bin/time: ours reads the
# file, formats it and writes the result as sqlformat does; the doubling goals use the formatting's
# own time. Both results must hold the same words and signs in the same order (case and white space
# aside); where sqlformat ran out of time, the two are compared on a fiftieth of the script instead.
# A missing or failing sqlformat, or a result that differs from its, misses the speed-up goal.
# goals: 9
# Usage: bench/sql_formatter.sh <bench build folder>
set -euo pipefail
build=${1:?bench build folder}
bin="$build/bench/bench_SqlFormatter"
[ -x "$bin" ] || { echo "sql_formatter: $bin is not built" >&2; exit 1; }
limit=${SQLFORMAT_TIMEOUT:-300}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --generate "$work"

best() { printf '%s\n' "$@" | sort -g | head -n1; }
field() { sed -E "s/.*[ ^]$1=([^ ]+).*/\1/" <<<" $2"; }

# Peak memory (MiB, of the formatting alone) from a --measure line.
peak() { awk -v p="$(field peak_kib "$1")" -v b="$(field baseline_kib "$1")" 'BEGIN { printf "%.1f", (p - b) / 1024 }'; }

# Our formatter on a file and on its double: the best times of five rounds that alternate the two
# (so that a change of load falls on both), and the peak memory of each; the best elapsed time of
# the whole process on the file last, its result in $work/ours.out.
ours() {
  local t1=() t2=() w1=() l1="" l2=""
  for _ in 1 2 3 4 5; do
    l1=$(/usr/bin/time -o "$work/ours.time" -f '%e' "$bin" --measure "$1" "$work/ours.out")
    t1+=("$(field seconds "$l1")")
    w1+=("$(cat "$work/ours.time")")
    l2=$("$bin" --measure "$2")
    t2+=("$(field seconds "$l2")")
  done
  echo "$(best "${t1[@]}") $(peak "$l1") $(best "${t2[@]}") $(peak "$l2") $(best "${w1[@]}")"
}

# The words and signs of a formatted script in order: its white space gone, its letters in capitals.
tokens() { tr -d ' \t\r\n' <"$1" | tr '[:lower:]' '[:upper:]'; }

# Our result ($1) and sqlformat's ($2) hold the same script.
same() { cmp -s <(tokens "$1") <(tokens "$2"); }

have_peer=1
command -v sqlformat >/dev/null || { have_peer=0; echo "sqlformat: not installed (Debian package \"sqlformat\")"; }

# Elapsed seconds and peak memory (MiB) of sqlformat on a file; "-" where it failed or ran out of time.
peer() {
  local out="$work/peer.out" stats="$work/peer.time"
  if timeout "$limit" /usr/bin/time -o "$stats" -f '%e %M' sqlformat -r -k upper "$1" >"$out" 2>/dev/null; then
    awk '{ printf "%s %.1f", $1, $2 / 1024 }' "$stats"
  elif [ $? -eq 124 ]; then
    echo "timeout -"
  else
    echo "failed -"
  fi
}

printf '%-9s %9s | %9s %9s %9s %9s %8s %9s | %10s %9s %9s\n' input size ours_s peak_MiB ours_2x_s \
  peak_2x doubling process_s sqlformat peak_MiB speed-up
goals=()
for name in inserts columns inlist parens; do
  base="$work/$name.sql"
  double="$work/${name}2.sql"
  read -r t1 m1 t2 m2 w1 <<<"$(ours "$base" "$double")"
  ratio=$(awk -v a="$t1" -v b="$t2" 'BEGIN { printf "%.2f", b / a }')
  if awk -v a="$t1" 'BEGIN { exit !(a < 0.05) }'; then
    goals+=("goal: doubling, $name | <= 2.30x | too small to measure ($t1 s) | MISSED")
  else
    goals+=("goal: doubling, $name | <= 2.30x | ${ratio}x | $(awk -v r="$ratio" 'BEGIN { print ((r <= 2.3) ? "met" : "MISSED") }')")
  fi
  ps="-" pm="-" speed="-"
  if [ "$have_peer" = 0 ]; then
    goals+=("goal: speed-up over sqlformat, $name | >= 20x | sqlformat is not installed | MISSED")
  else
    read -r ps pm <<<"$(peer "$base")"
    checked=""
    if [ "$ps" = timeout ]; then
      # Compared on the small script of the same kind.
      small="$work/${name}_small.sql"
      if "$bin" --measure "$small" "$work/ours.out" >/dev/null &&
        timeout "$limit" sqlformat -r -k upper "$small" >"$work/peer.out" 2>/dev/null; then
        same "$work/ours.out" "$work/peer.out" && checked=small
      fi
    elif [ "$ps" != failed ]; then
      same "$work/ours.out" "$work/peer.out" && checked=base
    fi
    if [ "$ps" = failed ]; then
      goals+=("goal: speed-up over sqlformat, $name | >= 20x | sqlformat failed | MISSED")
    elif [ -z "$checked" ]; then
      goals+=("goal: speed-up over sqlformat, $name | >= 20x | our result differs from sqlformat's | MISSED")
    elif [ "$ps" = timeout ]; then
      ps=">$limit"
      speed=$(awk -v p="$limit" -v s="$w1" 'BEGIN { printf ">%.0fx", p / s }')
      goals+=("goal: speed-up over sqlformat, $name | >= 20x | $speed (sqlformat stopped; results equal on the small script) | $(awk -v p="$limit" -v s="$w1" 'BEGIN { print ((p / s >= 20) ? "met" : "MISSED") }')")
    else
      speed=$(awk -v p="$ps" -v s="$w1" 'BEGIN { printf "%.0fx", p / s }')
      goals+=("goal: speed-up over sqlformat, $name | >= 20x | $speed | $(awk -v p="$ps" -v s="$w1" 'BEGIN { print ((p / s >= 20) ? "met" : "MISSED") }')")
    fi
  fi
  size=$(awk -v b="$(stat -c %s "$base")" 'BEGIN { printf "%.2f MB", b / 1e6 }')
  # The memory goal is the INSERT script's: a long script of many statements. The others are single
  # statements held whole (and parens is so small that the process's fixed overhead is most of it);
  # their peaks stand in the table.
  if [ "$name" = inserts ]; then
    goals+=("$(awk -v b="$(stat -c %s "$base")" -v m="$m1" -v n="$name" 'BEGIN {
      cap = 20 * b / 1048576
      printf "goal: peak memory, %s | <= %.1f MiB (20x the input) | %.1f MiB (%.1fx) | %s", n, cap, m,
        m * 1048576 / b, (m <= cap) ? "met" : "MISSED" }')")
  fi
  printf '%-9s %9s | %9s %9s %9s %9s %7sx %9s | %10s %9s %9s\n' "$name" "$size" "$t1" "$m1" "$t2" "$m2" "$ratio" \
    "$w1" "$ps" "$pm" "$speed"
done
printf '%s\n' "${goals[@]}"
[ "$have_peer" = 1 ] || exit 1
