#!/usr/bin/env bash
# Start-up: a 1 MB text file given on the command line, from the program's start to a window whose
# title names the file, our program beside FeatherPad on the same file, both whole processes on an
# Xvfb display of their own with fresh settings folders, in interleaved rounds. The median of each
# counts: on a busy machine a single quick start says little, and the best of a few rounds fell on
# either side by chance. The best of each is printed beside it.
# Goal: within 1x FeatherPad's time.
# goals: 1
# Usage: bench/startup.sh <bench build folder> [rounds, default 11]
set -euo pipefail
build=${1:?bench build folder}
rounds=${2:-11}
bin="$build/main/quillmate"
goal="start-up: a 1 MB file to its titled window, against FeatherPad"
[ -x "$bin" ] || { echo "startup: $bin is not built" >&2; echo "goal: $goal | <= 1.00x | not built | MISSED"; exit 1; }
for tool in Xvfb xdotool featherpad; do
  command -v "$tool" >/dev/null || { echo "goal: $goal | <= 1.00x | $tool is not installed | MISSED"; exit 1; }
done

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
doc="$work/startup-document.txt"
line="    result = compute(value, other) + offset; // a line of source text to fill the file"
while [ "$(stat -c %s "$doc" 2>/dev/null || echo 0)" -lt 1000000 ]; do
  for _ in $(seq 1000); do echo "$line"; done >>"$doc"
done
cat "$doc" >/dev/null

display=""
for n in $(seq 90 130); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
[ -n "$display" ] || { echo "goal: $goal | <= 1.00x | no free X display | MISSED"; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 200); do DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
export DISPLAY=$display

now() { date +%s.%N; }
# once <command...>: the seconds from the start to a window named after the file; the process ends.
once() {
  local home="$work/home.$RANDOM" start pid seconds=""
  mkdir -p "$home/config" "$home/runtime" "$home/data" "$home/cache"
  chmod 700 "$home/runtime"
  start=$(now)
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime XDG_DATA_HOME=$home/data \
    XDG_CACHE_HOME=$home/cache QT_QPA_PLATFORM=xcb "$@" "$doc" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 4000); do
    if xdotool search --onlyvisible --name "startup-document.txt" >/dev/null 2>&1; then
      seconds=$(echo "$(now) $start" | awk '{ printf "%.3f", $1 - $2 }')
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
  echo "${seconds:-fail}"
}

best() { printf '%s\n' "$@" | grep -v fail | sort -g | head -n1; }
# The median of the rounds (the mean of the middle two for an even count).
median() {
  printf '%s\n' "$@" | grep -v fail | sort -g | awk '{ v[NR] = $1 } END {
    if (NR) printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ours=() peer=()
for ((round = 1; round <= rounds; ++round)); do
  ours+=("$(once "$bin")")
  peer+=("$(once featherpad)")
  echo "round $round: ours ${ours[-1]} s, FeatherPad ${peer[-1]} s"
done
o=$(median "${ours[@]}")
p=$(median "${peer[@]}")
ob=$(best "${ours[@]}")
pb=$(best "${peer[@]}")
if [ -z "$o" ] || [ -z "$p" ] || printf '%s\n' "${ours[@]}" "${peer[@]}" | grep -q fail; then
  echo "goal: $goal | <= 1.00x | a run showed no titled window | MISSED"
  exit 1
fi
awk -v o="$o" -v p="$p" -v ob="$ob" -v pb="$pb" -v n="$rounds" 'BEGIN {
  r = o / p
  printf "quillmate %.3f s, FeatherPad %.3f s (medians of %d rounds); best of each %.3f s and %.3f s (%.2fx)\n", o, p, n, ob, pb, ob / pb
  printf "goal: start-up: a 1 MB file to its titled window, against FeatherPad | <= 1.00x | %.2fx (medians of %d rounds) | %s\n", r, n, r <= 1.0 ? "met" : "MISSED"
  exit r <= 1.0 ? 0 : 1
}'
