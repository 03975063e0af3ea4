#!/usr/bin/env bash
# Times the demo's start as a person meets it: from `bash scripts/demo.sh` to the platform's first
# line and to the hall's login window, on a private X display, for each start in a row (the first
# one pays for whatever the tree still lacks; the next ones find everything installed and built).
#
# Usage: bash bench/demo-start.sh [starts] [demo script]   (defaults: 2, scripts/demo.sh)
# The demo runs on free ports (--base-port 0) and ends by "quit" on its console after each start.
set -euo pipefail
cd "$(dirname "$0")/.."
starts=${1:-2}
script=${2:-scripts/demo.sh}
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -u "$fd" display
export DISPLAY=":$display" GDK_BACKEND=x11

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((n = 1; n <= starts; ++n)); do
  mkfifo "$work/console$n"
  start=$(now)
  bash "$script" --base-port 0 <"$work/console$n" >"$work/out$n" 2>&1 &
  demo=$!
  exec {console}>"$work/console$n"
  # The platform's first line, then the login window (the hall's title).
  until grep -q 'kq_platform: ' "$work/out$n" 2>/dev/null; do
    kill -0 "$demo" 2>/dev/null || { cat "$work/out$n"; exit 1; }
    sleep 0.1
  done
  platform=$(now)
  # Only one hall runs on a machine: another's makes this one show a message box instead.
  if timeout 120 xdotool search --sync --onlyvisible --name '^澜果游戏平台$' >/dev/null; then
    login=$(now)
    echo "start $n: platform's first line $(since "$start" "$platform") s, login window $(since "$start" "$login") s"
  else
    echo "start $n: platform's first line $(since "$start" "$platform") s, no login window in 120 s" \
      "(another hall running on this machine?)"
  fi
  echo quit >&"$console"
  exec {console}>&-
  wait "$demo" || true
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
