#!/usr/bin/env bash
# The chat-row benchmark of two builds of the tree, side by side in one run: each build's
# roomchat_bench runs in turn, alternating, so that both meet the same load of the machine. Prints
# each run's cost of a rich chat row and of a static tip row appended with their paint, the median
# and least of each side and their ratios (this build over the other).
#   bash bench/roomchat/compare_builds.sh <other build folder> [this build folder] [runs] [appends]
# The build folders hold bench/roomchat_bench (build it with --target roomchat_bench); this build's
# defaults to build/. Five runs a side and 100 appends a run unless given.
set -euo pipefail
cd "$(dirname "$0")/../.."
other=${1:?usage: $0 <other build folder> [this build folder] [runs] [appends]}
this=${2:-build}
runs=${3:-5}
appends=${4:-100}
for build in "$other" "$this"; do
  [ -x "$build/bench/roomchat_bench" ] || { echo "no $build/bench/roomchat_bench" >&2; exit 2; }
done

# One run of a build's bench: "<rich ms> <static ms>". The bench goes on to the anchor grid and the
# flood, which neither side's figure needs: it is stopped once both rows' lines are out.
run() {
  local rich="" tip="" line pid
  exec {out}< <(exec stdbuf -oL "$1/bench/roomchat_bench" "$appends")
  pid=$!
  while [ -z "$rich" ] || [ -z "$tip" ]; do
    IFS= read -r line <&"$out" || break
    case $line in
      *"rich two-line chat row"*) rich=$(awk '{ print $(NF - 3) }' <<<"$line") ;;
      *"static one-line tip row"*) tip=$(awk '{ print $(NF - 3) }' <<<"$line") ;;
    esac
  done
  kill "$pid" 2>/dev/null || true
  exec {out}<&-
  [ -n "$rich" ] && [ -n "$tip" ] || { echo "no figures from $1" >&2; return 1; }
  echo "$rich $tip"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

other_rich=() other_tip=() this_rich=() this_tip=()
for ((i = 1; i <= runs; i++)); do
  read -r rich tip < <(run "$other")
  other_rich+=("$rich") other_tip+=("$tip")
  printf 'run %d  %-28s rich %7.3f ms  static %7.3f ms\n' "$i" "$other" "$rich" "$tip"
  read -r rich tip < <(run "$this")
  this_rich+=("$rich") this_tip+=("$tip")
  printf 'run %d  %-28s rich %7.3f ms  static %7.3f ms\n' "$i" "$this" "$rich" "$tip"
done

# On a shared machine a run is slowed by what else runs; the least of a side's runs is the one
# least disturbed, so the ratio is given of the medians and of the least runs.
least() { sort -g | head -n 1; }
stat() { local f=$1; shift; printf '%s\n' "$@" | "$f"; }
o_rich=$(stat median "${other_rich[@]}") o_tip=$(stat median "${other_tip[@]}")
t_rich=$(stat median "${this_rich[@]}") t_tip=$(stat median "${this_tip[@]}")
o_rich_l=$(stat least "${other_rich[@]}") o_tip_l=$(stat least "${other_tip[@]}")
t_rich_l=$(stat least "${this_rich[@]}") t_tip_l=$(stat least "${this_tip[@]}")
echo "$runs runs a side, $appends appends each, paint included (ms per append): median / least"
printf '  %-28s rich %7.3f / %7.3f  static %7.3f / %7.3f\n' "$other" "$o_rich" "$o_rich_l" "$o_tip" "$o_tip_l"
printf '  %-28s rich %7.3f / %7.3f  static %7.3f / %7.3f\n' "$this" "$t_rich" "$t_rich_l" "$t_tip" "$t_tip_l"
awk -v a="$t_rich" -v b="$o_rich" -v c="$t_rich_l" -v d="$o_rich_l" -v e="$t_tip" -v f="$o_tip" -v g="$t_tip_l" -v h="$o_tip_l" 'BEGIN {
  printf "  ratio this / other:          rich %.2f / %.2f        static %.2f / %.2f\n", a / b, c / d, e / f, g / h }'
