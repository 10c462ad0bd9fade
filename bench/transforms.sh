#!/usr/bin/env bash
# Sorting and deleting empty lines of 1 million-line documents in the editor control (with undo
# recording), each a whole process that loads, transforms and saves, beside the same work by sort and
# sed on the same file. Goals: Sort within 3 times `LC_ALL=C.UTF-8 sort`, natural order within 3 times
# `sort -V`, DeleteEmptyLines with half the lines blank within 5 times `sed '/^\s*$/d'` and within
# 12 times its own run on 100 k lines (the work grows with the lines, not faster: this one compares
# the transform's own time, op_s, without the load and save around it). Each time is the best of
# three runs; both sides' outputs must be equal, or the goal is missed.
# goals: 4
# Usage: bench/transforms.sh <bench build folder>
set -euo pipefail
build=${1:?bench build folder}
bin="$build/bench/bench_Transforms"
[ -x "$bin" ] || { echo "transforms: $bin is not built" >&2; exit 1; }
for peer in sort sed; do
  if ! command -v "$peer" >/dev/null; then
    for what in "Sort of 1 M lines over LC_ALL=C.UTF-8 sort" "natural Sort of 1 M lines over sort -V" \
      "DeleteEmptyLines of 1 M lines over sed" "DeleteEmptyLines of 1 M lines over 100 k lines, the transform alone"; do
      echo "goal: $what | - | $peer is not installed | MISSED"
    done
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --generate names 1000000 "$work/names.txt"
"$bin" --generate versions 1000000 "$work/versions.txt"
"$bin" --generate blanks 1000000 "$work/blanks.txt"
"$bin" --generate blanks 100000 "$work/blanks100k.txt"

now() { date +%s.%N; }
best() { printf '%s\n' "$@" | sort -g | head -n1; }
# timed <output> <command...>: the best wall time of three runs of the command, its stdout to output
timed() {
  local out=$1 times=() start
  shift
  for _ in 1 2 3; do
    start=$(now)
    "$@" >"$out"
    times+=("$(echo "$(now) $start" | awk '{ printf "%.3f", $1 - $2 }')")
  done
  best "${times[@]}"
}
# ours <operation> <input> <output>: the best wall time of three whole runs; the best of the
# transform's own times (op_s) goes to the file op_s of the work folder (the function runs in a
# command substitution)
ours() {
  local times=() ops=() start line
  for _ in 1 2 3; do
    start=$(now)
    line=$("$bin" --run "$1" "$2" "$3")
    times+=("$(echo "$(now) $start" | awk '{ printf "%.3f", $1 - $2 }')")
    ops+=("$(sed -E 's/.*op_s=([0-9.]+).*/\1/' <<<"$line")")
  done
  printf '%s\n' "$(best "${ops[@]}")" >"$work/op_s"
  best "${times[@]}"
}
# same <ours> <peer>: equal apart from a last line break one side may leave out
same() { cmp -s <(sed '$a\' "$1") <(sed '$a\' "$2"); }

status=0
goal() { # goal <what> <target ratio> <ours s> <peer s> <outputs equal>
  awk -v what="$1" -v target="$2" -v ours="$3" -v peer="$4" -v equal="$5" 'BEGIN {
    ratio = ours / (peer > 0 ? peer : 0.001)
    printf "%-52s ours %7.3f s, peer %7.3f s, %.2fx\n", what, ours, peer, ratio
    printf "goal: %s | <= %.0fx | %.2fx | %s\n", what, target, ratio, (ratio <= target && equal == "yes") ? "met" : "MISSED"
  }'
  [ "$5" = yes ] || { echo "transforms: $1: the outputs differ" >&2; status=1; }
}

peer_s=$(LC_ALL=C.UTF-8 timed "$work/peer.txt" sort "$work/names.txt")
ours_s=$(ours sort "$work/names.txt" "$work/ours.txt")
same "$work/ours.txt" "$work/peer.txt" && eq=yes || eq=no
goal "Sort of 1 M lines over LC_ALL=C.UTF-8 sort" 3 "$ours_s" "$peer_s" "$eq"

peer_s=$(timed "$work/peer.txt" sort -V "$work/versions.txt")
ours_s=$(ours natural "$work/versions.txt" "$work/ours.txt")
same "$work/ours.txt" "$work/peer.txt" && eq=yes || eq=no
goal "natural Sort of 1 M lines over sort -V" 3 "$ours_s" "$peer_s" "$eq"

peer_s=$(timed "$work/peer.txt" sed '/^\s*$/d' "$work/blanks.txt")
ours_s=$(ours emptylines "$work/blanks.txt" "$work/ours.txt")
large_op_s=$(cat "$work/op_s")
same "$work/ours.txt" "$work/peer.txt" && eq=yes || eq=no
goal "DeleteEmptyLines of 1 M lines over sed" 5 "$ours_s" "$peer_s" "$eq"

ours emptylines "$work/blanks100k.txt" "$work/ours100k.txt" >/dev/null
small_op_s=$(cat "$work/op_s")
goal "DeleteEmptyLines of 1 M lines over 100 k lines, the transform alone" 12 "$large_op_s" "$small_op_s" yes
exit $status
