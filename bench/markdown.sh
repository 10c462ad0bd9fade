#!/usr/bin/env bash
# Converts Markdown to HTML with our CommonMark engine beside cmark's library and md4c's HTML renderer,
# all three in one process (bench_Markdown --compare) on the same UTF-8 bytes in memory (ours with its
# decoding from UTF-8 and encoding back), interleaved over the rounds, each time the minimum; the size
# of each engine's output is printed beside its time.
# The inputs:
# - a corpus of real-world documents: every Markdown file installed under /usr (the documentation,
#   READMEs and changelogs of the Debian packages, of the Node modules, of the SDKs and JDKs: tables,
#   code blocks, licences in fences, nested lists and links), each file's first 256 KB, so that no one
#   package's changelogs make the whole corpus (nodejs ships 14 MB of them); or the files of the folder
#   MARKDOWN_CORPUS names;
# - a generated 10 MB corpus of ordinary documents, for the record;
# - the pathological inputs (unmatched backticks, "*a" pairs, unclosed "[", a single-token paragraph),
#   each also at double size.
# Goals: the real-world corpus within 1 times cmark's time and 3 times md4c's; every pathological case
# linear (double the input at most 2.3 times the time).
# goals: 6
# Usage: bench/markdown.sh <bench build folder> [rounds (default 7)]
set -euo pipefail
build=${1:?bench build folder}
rounds=${2:-7}
bin="$build/bench/bench_Markdown"
[ -x "$bin" ] || { echo "markdown: $bin is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --generate "$work"

# The real-world corpus.
per_file=$((256 * 1024))
corpus="$work/documents.md"
: >"$corpus"
files=0
while IFS= read -r -d '' f; do
  case "$f" in
    *.gz) { gzip -dc "$f" 2>/dev/null || :; } | head -c "$per_file" >>"$corpus" ;;
    *) head -c "$per_file" "$f" >>"$corpus" ;;
  esac
  printf '\n\n' >>"$corpus"
  files=$((files + 1))
done < <(find "${MARKDOWN_CORPUS:-/usr}" -xdev -type f \( -iname '*.md' -o -iname '*.md.gz' -o -iname '*.markdown' \) \
  -print0 2>/dev/null | sort -z)
corpus_bytes=$(stat -c %s "$corpus")
printf 'real-world corpus: %d files, %.1f MB\n' "$files" "$(awk -v b="$corpus_bytes" 'BEGIN { print b / 1e6 }')"

load() { cut -d' ' -f1-3 /proc/loadavg; }
names=(documents realistic backticks-1 backticks-2 emphasis-1 emphasis-2 brackets-1 brackets-2 token-1 token-2)
declare -A label=(
  [documents]="real-world documents" [realistic]="generated 10 MB"
  [backticks-1]="unmatched backticks x1" [backticks-2]="unmatched backticks x2"
  [emphasis-1]='"*a" pairs x1' [emphasis-2]='"*a" pairs x2'
  [brackets-1]='"[" openers x1' [brackets-2]='"[" openers x2'
  [token-1]="single-token paragraph x1" [token-2]="single-token paragraph x2"
)
paths=()
for name in "${names[@]}"; do paths+=("$work/$name.md"); done

echo "load average before: $(load)"
"$bin" --compare "$rounds" "${paths[@]}" >"$work/times"
echo "load average after:  $(load)"
declare -A ours cmark md4c ours_html cmark_html md4c_html
field() { sed -E "s/.* $1=([^ ]+).*/\1/" <<<" $2"; }
while read -r line; do
  name=$(field file "$line")
  name=${name%.md}
  ours[$name]=$(field ours_s "$line")
  cmark[$name]=$(field cmark_s "$line")
  md4c[$name]=$(field md4c_s "$line")
  ours_html[$name]=$(field ours_html "$line")
  cmark_html[$name]=$(field cmark_html "$line")
  md4c_html[$name]=$(field md4c_html "$line")
done <"$work/times"

echo
printf '%-26s %9s %9s %9s %8s %8s   %10s %10s %10s\n' input "ours s" "cmark s" "md4c s" "/cmark" "/md4c" \
  "ours HTML" "cmark HTML" "md4c HTML"
for name in "${names[@]}"; do
  printf '%-26s %9.4f %9.4f %9.4f %7.2fx %7.2fx   %10s %10s %10s\n' "${label[$name]}" "${ours[$name]}" \
    "${cmark[$name]}" "${md4c[$name]}" \
    "$(awk -v a="${ours[$name]}" -v b="${cmark[$name]}" 'BEGIN { print a / b }')" \
    "$(awk -v a="${ours[$name]}" -v b="${md4c[$name]}" 'BEGIN { print a / b }')" \
    "${ours_html[$name]}" "${cmark_html[$name]}" "${md4c_html[$name]}"
done
echo "(all three in this process on the same bytes, minimum of $rounds interleaved rounds; output sizes in bytes)"
echo

# The real-world corpus must be large enough to say something.
if [ "$corpus_bytes" -lt $((4 * 1024 * 1024)) ]; then
  reason="only $corpus_bytes bytes of Markdown documents found under ${MARKDOWN_CORPUS:-/usr}"
  echo "goal: real-world documents over cmark's library, in-process | <= 1.00x | $reason | MISSED"
  echo "goal: real-world documents over md4c's HTML renderer, in-process | <= 3.00x | $reason | MISSED"
else
  for peer in cmark md4c; do
    declare -n times=$peer
    limit=1.00 what="cmark's library"
    [ "$peer" = md4c ] && limit=3.00 what="md4c's HTML renderer"
    awk -v w="$what" -v a="${ours[documents]}" -v b="${times[documents]}" -v l="$limit" 'BEGIN {
      r = a / b
      printf "goal: real-world documents over %s, in-process | <= %.2fx | %.2fx | %s\n", w, l, r, r <= l ? "met" : "MISSED" }'
    unset -n times
  done
fi
for kind in backticks emphasis brackets token; do
  awk -v l="${label[$kind-1]% x1}" -v a="${ours[$kind-1]}" -v b="${ours[$kind-2]}" 'BEGIN {
    if (a < 0.05) { printf "goal: doubling ratio, %s | <= 2.30 | too small to measure (%.4f s) | MISSED\n", l, a; exit }
    r = b / a
    printf "goal: doubling ratio, %s | <= 2.30 | %.2f | %s\n", l, r, r <= 2.3 ? "met" : "MISSED" }'
done
