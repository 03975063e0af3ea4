#!/usr/bin/env bash
# Times the demo's start as a person meets it: from `bash scripts/demo.sh` to the platform's first
# line and to the hall's login window, on a private X display, for each start in a row. The first
# start finds none of the demo's stamps, as after a change to the tree, and so pays for the package
# query and the build check; the next ones find everything installed and built. Each start also
# shows when the platform said the hall started and when its test stream went on the air.
#
# Usage: bash bench/demo-start.sh [--busy N] [starts] [demo script]   (defaults: 0, 2, scripts/demo.sh)
# --busy N: N busy loops beside it, each pinned to a core of its own (0..N-1), as a loaded machine.
# Only one hall runs on a machine: so that one running elsewhere does not stand in its way, the
# demo gets a runtime folder of its own and, when the bench may make one, a network namespace of
# its own. The demo runs on free ports (--base-port 0) and ends by "quit" on its console after
# each start.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z ${KQ_BENCH_OWN_NETWORK:-} ]] && command -v ip >/dev/null; then
  for unshare in "unshare -n" "unshare -rn"; do
    if $unshare true 2>/dev/null; then
      exec env KQ_BENCH_OWN_NETWORK=1 $unshare bash -c 'ip link set lo up && exec bash "$0" "$@"' "$PWD/bench/demo-start.sh" "$@"
    fi
  done
fi
busy=0
if [[ ${1:-} == --busy ]]; then
  busy=$2
  shift 2
fi
starts=${1:-2}
script=${2:-scripts/demo.sh}
build=${BUILD_DIR:-build}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

for ((core = 0; core < busy; ++core)); do
  taskset -c "$core" bash -c 'while :; do :; done' &
  pids+=($!)
done

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -u "$fd" display
export DISPLAY=":$display" GDK_BACKEND=x11 KQ_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$KQ_RUNTIME_DIR"
# The windows mapped on the display, as they come.
mkfifo "$work/mapped"
xev -root -event substructure >"$work/mapped" 2>/dev/null &
pids+=($!)
exec {mapped}<"$work/mapped"

since() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == "") print "-"; else printf "%.1f", b - a }'; }
# The time of the first line of the start's output that holds the text, or nothing.
line_time() { awk -v text="$2" 'index($0, text) { print $1; exit }' "$1"; }
# Waits for the hall's window to be mapped; its time, or nothing after 120 s.
await_login() {
  local limit=$((SECONDS + 120)) line window
  while ((SECONDS < limit)) && IFS= read -r -t $((limit - SECONDS)) -u "$mapped" line; do
    [[ $line == MapNotify* ]] || continue
    IFS= read -r -t 5 -u "$mapped" line || continue
    window=${line##*window }
    window=${window%%,*}
    if [[ $(xdotool getwindowname "$window" 2>/dev/null) == 澜果游戏平台 ]]; then
      echo "$EPOCHREALTIME"
      return
    fi
  done
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $busy busy loop(s) beside it"
rm -f "$build/.demo-packages" "$build/.demo-built"
for ((n = 1; n <= starts; ++n)); do
  mkfifo "$work/console$n"
  start=$EPOCHREALTIME
  bash "$script" --base-port 0 <"$work/console$n" 2>&1 | while IFS= read -r line; do
    printf '%s %s\n' "$EPOCHREALTIME" "$line"
  done >"$work/out$n" &
  demo=$!
  exec {console}>"$work/console$n"
  login=$(await_login)
  echo quit >&"$console"
  exec {console}>&-
  wait "$demo" || true
  out=$work/out$n
  platform=$(line_time "$out" ' kq_platform: ')
  hall=$(line_time "$out" 'kq_platform: hall started')
  stream=$(line_time "$out" 'kq_platform: the test stream is on the air')
  echo "start $n: platform's first line $(since "$start" "$platform") s, login window $(since "$start" "$login") s" \
    "(hall started $(since "$start" "$hall") s, stream on the air $(since "$start" "$stream") s)"
  if [[ -z $login ]]; then
    echo "  no login window in 120 s; the demo said:" && sed 's/^/  /' "$out" | tail -5
  fi
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
