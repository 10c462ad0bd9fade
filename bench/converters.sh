#!/usr/bin/env bash
# The XML and JSON conversions on generated files, each a whole process (read, convert, write) beside
# a reference conversion that does the same work by the same rules, also a whole process from the
# same file to a file (bench/converters-reference.py under the Debian python3: its expat parser,
# json and bson modules), interleaved over rounds, each time the minimum of the rounds:
#   50 MB XML to JSON    within 3 times the reference
#   50 MB JSON to XML    within 3 times the reference
#   100 MB JSON to BSON  within 3 times the reference
# and each conversion's peak memory (the whole process's, its libraries too) within 4 times its
# input. Our output must be byte for byte the reference's, or the conversion's goals are missed. No
# installed tool of C does these conversions (xmllint and jq parse and reformat only): their
# parse-only times are shown for scale, with no goal.
# goals: 6
# Usage: bench/converters.sh <bench build folder> [rounds (default 3)]
set -euo pipefail
build=${1:?bench build folder}
rounds=${2:-3}
bin="$build/bench/bench_Converters"
[ -x "$bin" ] || { echo "converters: $bin is not built" >&2; exit 1; }
python=/usr/bin/python3
reference="$(cd "$(dirname "$0")" && pwd)/converters-reference.py"
[ -x "$python" ] || { echo "converters: $python is not installed" >&2; exit 1; }
"$python" -c 'import bson, xml.parsers.expat' ||
  { echo "converters: python3-bson is not installed (scripts/install-deps)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --generate "$work"

now() { echo "$EPOCHREALTIME"; }
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }
elapsed() { awk -v a="$(now)" -v b="$1" 'BEGIN { printf "%.4f", a - b }'; }
declare -A ours peers scale peak input
# ours <name> <mode> <in> <out>: the whole process, timed from outside like the peers
run_ours() {
  local start line
  start=$(now)
  line=$("$bin" "$2" "$3" "$4")
  ours[$1]=$(min "$(elapsed "$start")" "${ours[$1]:-}")
  peak[$1]=$(sed -E 's/.*peak_kib=([0-9]+).*/\1/' <<<"$line")
  input[$1]=$(sed -E 's/.*input_kib=([0-9]+).*/\1/' <<<"$line")
}
# peer <name> <in> <out>: the reference conversion, timed the same way
run_peer() {
  local start
  start=$(now)
  "$python" "$reference" "$1" "$2" "$3"
  peers[$1]=$(min "$(elapsed "$start")" "${peers[$1]:-}")
}
# scale <name> <command>: a parse-only time, shown for scale
run_scale() {
  local name=$1 start
  shift
  command -v "${1%% *}" >/dev/null || return 0
  start=$(now)
  bash -c "$*" >/dev/null
  scale[$name]=$(min "$(elapsed "$start")" "${scale[$name]:-}")
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 1; round <= rounds; ++round)); do
  run_ours xml2json xml2json "$work/data.xml" "$work/out.json"
  run_peer xml2json "$work/data.xml" "$work/ref.json"
  run_ours json2xml json2xml "$work/data.json" "$work/out.xml"
  run_peer json2xml "$work/data.json" "$work/ref.xml"
  run_ours json2bson json2bson "$work/big.json" "$work/out.bson"
  run_peer json2bson "$work/big.json" "$work/ref.bson"
done
# The program's own memory before any conversion (its libraries), from a conversion of a few bytes.
printf '<r/>' >"$work/tiny.xml"
baseline=$("$bin" xml2json "$work/tiny.xml" "$work/tiny.json" | sed -E 's/.*peak_kib=([0-9]+).*/\1/')
run_scale xml2json "xmllint --noout '$work/data.xml'"
run_scale json2xml "jq -c . '$work/data.json'"
run_scale json2bson "jq -c . '$work/big.json'"
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"

# Our outputs are the reference's, byte for byte.
declare -A same
for name in xml2json json2xml json2bson; do
  ext=$(case $name in xml2json) echo json ;; json2xml) echo xml ;; *) echo bson ;; esac)
  if cmp -s "$work/out.$ext" "$work/ref.$ext"; then
    same[$name]=1
  else
    same[$name]=0
    echo "converters: $name output differs from the reference's: $(cmp "$work/out.$ext" "$work/ref.$ext" 2>&1 | head -n1)"
  fi
done
declare -A label=([xml2json]="50 MB XML to JSON" [json2xml]="50 MB JSON to XML" [json2bson]="100 MB JSON to BSON")
declare -A scalename=([xml2json]="xmllint --noout" [json2xml]="jq -c ." [json2bson]="jq -c .")
echo
printf '%-22s %10s %10s %10s %12s %8s\n' conversion "ours s" "ref s" ratio "peak/input" "same"
for name in xml2json json2xml json2bson; do
  printf '%-22s %10.3f %10.3f %9.2fx %11.2fx %8s\n' "${label[$name]}" "${ours[$name]}" "${peers[$name]}" \
    "$(awk -v a="${ours[$name]}" -v b="${peers[$name]}" 'BEGIN { print a / b }')" \
    "$(awk -v a="${peak[$name]}" -v b="${input[$name]}" 'BEGIN { print a / b }')" \
    "$([ "${same[$name]}" = 1 ] && echo yes || echo NO)"
done
echo
echo "the program takes $baseline KiB before it converts anything; peak above that over input (no goal):"
for name in xml2json json2xml json2bson; do
  printf '  %-22s %8.2fx\n' "${label[$name]}" "$(awk -v a="${peak[$name]}" -v z="$baseline" -v b="${input[$name]}" 'BEGIN { print (a - z) / b }')"
done
echo
echo "no installed tool does these conversions; parse only, for scale (no goal):"
for name in xml2json json2xml json2bson; do
  [ -n "${scale[$name]:-}" ] && printf '  %-22s %-16s %8.3f s\n' "${label[$name]}" "${scalename[$name]}" "${scale[$name]}"
done
echo
for name in xml2json json2xml json2bson; do
  awk -v l="${label[$name]}" -v a="${ours[$name]}" -v b="${peers[$name]}" -v ok="${same[$name]}" 'BEGIN {
    r = a / b
    printf "goal: %s over the reference conversion%s | <= 3.00x | %.2fx | %s\n", l,
      (ok ? "" : " (output differs)"), r, (r <= 3 && ok) ? "met" : "MISSED" }'
  awk -v l="${label[$name]}" -v a="${peak[$name]}" -v b="${input[$name]}" -v ok="${same[$name]}" 'BEGIN {
    r = a / b
    printf "goal: %s peak memory over input%s | <= 4.00x | %.2fx | %s\n", l,
      (ok ? "" : " (output differs)"), r, (r <= 4 && ok) ? "met" : "MISSED" }'
done
