#!/usr/bin/env bash
# The XML and JSON conversions on generated files, each a whole process (read, convert, write) beside
# the peers on the same files, interleaved over rounds, each time the minimum of the rounds:
#   50 MB XML to JSON    within 3 times `xmllint --noout` plus `jq -c .` of the JSON
#   50 MB JSON to XML    within 3 times `jq -c .`
#   100 MB JSON to BSON  within 3 times `jq -c .`
# and each conversion's peak memory within 4 times its input. Our outputs are checked: the JSON by jq,
# the XML by xmllint, the BSON by its length field.
# goals: 6
# Usage: bench/converters.sh <bench build folder> [rounds (default 3)]
set -euo pipefail
build=${1:?bench build folder}
rounds=${2:-3}
bin="$build/bench/bench_Converters"
[ -x "$bin" ] || { echo "converters: $bin is not built" >&2; exit 1; }
for peer in xmllint jq python3; do
  command -v "$peer" >/dev/null || { echo "converters: $peer is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --generate "$work"

now() { echo "$EPOCHREALTIME"; }
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }
elapsed() { awk -v a="$(now)" -v b="$1" 'BEGIN { printf "%.4f", a - b }'; }
declare -A ours peers peak input
# ours <name> <mode> <in> <out>: the whole process, timed from outside like the peers
run_ours() {
  local start line
  start=$(now)
  line=$("$bin" "$2" "$3" "$4")
  ours[$1]=$(min "$(elapsed "$start")" "${ours[$1]:-}")
  peak[$1]=$(sed -E 's/.*peak_kib=([0-9]+).*/\1/' <<<"$line")
  input[$1]=$(sed -E 's/.*input_kib=([0-9]+).*/\1/' <<<"$line")
}
run_peer() {
  local name=$1 start
  shift
  start=$(now)
  bash -c "$*" >/dev/null
  peers[$name]=$(min "$(elapsed "$start")" "${peers[$name]:-}")
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 1; round <= rounds; ++round)); do
  run_ours xml2json xml2json "$work/data.xml" "$work/out.json"
  run_peer xml2json "xmllint --noout '$work/data.xml' && jq -c . '$work/data.json'"
  run_ours json2xml json2xml "$work/data.json" "$work/out.xml"
  run_peer json2xml "jq -c . '$work/data.json'"
  run_ours json2bson json2bson "$work/big.json" "$work/out.bson"
  run_peer json2bson "jq -c . '$work/big.json'"
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"

# The outputs are what they claim to be.
valid=1
jq -e 'type == "object"' "$work/out.json" >/dev/null || { echo "converters: XML to JSON output is not JSON"; valid=0; }
xmllint --noout "$work/out.xml" || { echo "converters: JSON to XML output is not XML"; valid=0; }
python3 -c 'import struct,sys; b=open(sys.argv[1],"rb").read(); sys.exit(0 if struct.unpack_from("<i",b)[0]==len(b) and b[-1]==0 else 1)' \
  "$work/out.bson" || { echo "converters: JSON to BSON output is not BSON"; valid=0; }

declare -A label=([xml2json]="50 MB XML to JSON" [json2xml]="50 MB JSON to XML" [json2bson]="100 MB JSON to BSON")
declare -A peername=([xml2json]="xmllint + jq" [json2xml]="jq -c" [json2bson]="jq -c")
echo
printf '%-22s %10s %10s %10s %12s\n' conversion "ours s" "peer s" ratio "peak/input"
for name in xml2json json2xml json2bson; do
  printf '%-22s %10.3f %10.3f %9.2fx %11.2fx\n' "${label[$name]}" "${ours[$name]}" "${peers[$name]}" \
    "$(awk -v a="${ours[$name]}" -v b="${peers[$name]}" 'BEGIN { print a / b }')" \
    "$(awk -v a="${peak[$name]}" -v b="${input[$name]}" 'BEGIN { print a / b }')"
done
echo
for name in xml2json json2xml json2bson; do
  awk -v l="${label[$name]}" -v p="${peername[$name]}" -v a="${ours[$name]}" -v b="${peers[$name]}" -v ok="$valid" 'BEGIN {
    r = a / b
    printf "goal: %s over %s | <= 3.00x | %.2fx | %s\n", l, p, r, (r <= 3 && ok) ? "met" : "MISSED" }'
  awk -v l="${label[$name]}" -v a="${peak[$name]}" -v b="${input[$name]}" 'BEGIN {
    r = a / b
    printf "goal: %s peak memory over input | <= 4.00x | %.2fx | %s\n", l, r, r <= 4 ? "met" : "MISSED" }'
done
