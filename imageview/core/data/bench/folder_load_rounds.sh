#!/usr/bin/env bash
# Loads one folder of generated CT files in rounds, each round through the data center
# alone (datacenter_load_bench), through the 2D view control (ImagoraTestHost) and, where
# Debian's dcmtk is installed, through native dcmdump, so that all meet the machine in the
# same state; prints each round's times and their ratios, then their medians.
#
#   folder_load_rounds.sh BUILD FOLDER [files [rounds]]
#
# BUILD is the Windows build tree (build/win); the folder is written on the first round.
set -euo pipefail
build=$1 folder=$2 files=${3:-1000} rounds=${4:-8}

seconds_of() { awk -v ms="$1" 'BEGIN { printf "%.2f", ms / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Prints the first match of a sed pattern's group in a Windows program's output (CR LF lines),
# or fails when there is none.
first_match() {
  local found
  found=$(tr -d '\r' | sed -n "s/$1/\\1/p")
  [ -n "$found" ] || { echo "no time in the output" >&2; return 1; }
  echo "${found%%$'\n'*}"
}

center_runs=() control_runs=() control_ratios=() dump_runs=() dump_ratios=()
echo "uptime: $(uptime)"
for ((round = 1; round <= rounds; ++round)); do
  center=$("$build/wine-run.sh" "$build/bin/datacenter_load_bench.exe" "$folder" "$files" 1 |
    first_match '^run 1: .* in \([0-9.]*\) s,.*')
  control_ms=$("$build/wine-run.sh" "$build/bin/ImagoraTestHost.exe" "$folder" --rows 1 --columns 1 \
    --exit-when-loaded | first_match '^files [0-9]* in \([0-9]*\) ms$')
  control=$(seconds_of "$control_ms")
  control_ratios+=("$(ratio "$control" "$center")")
  line="round $round: data center $center s, 2D view control $control s (${control_ratios[-1]} times)"
  center_runs+=("$center") control_runs+=("$control")
  if command -v dcmdump >/dev/null; then
    start=$(date +%s.%N)
    (cd "$folder" && find . -name '*.dcm' -print0 | xargs -0 dcmdump -q -M >/dev/null)
    dump=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - s }')
    dump_runs+=("$dump") dump_ratios+=("$(ratio "$dump" "$center")")
    line+=", dcmdump -q -M $dump s (the data center at ${dump_ratios[-1]} of its rate)"
  fi
  echo "$line"
done
median_of() { printf '%s\n' "$@" | median; }
echo "median: data center $(median_of "${center_runs[@]}") s, 2D view control $(median_of "${control_runs[@]}") s" \
  "($(median_of "${control_ratios[@]}") times)"
[ ${#dump_runs[@]} -eq 0 ] || echo "median: dcmdump -q -M $(median_of "${dump_runs[@]}") s" \
  "(the data center at $(median_of "${dump_ratios[@]}") of its rate)"
echo "uptime: $(uptime)"
