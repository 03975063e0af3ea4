#!/usr/bin/env bash
# Runs the demo on a private X display until the room client reports it is in the room, then grabs
# the room window until it shows the room (the title bar painted with the user's pictures and the
# demo's test pattern playing in the video display), for up to a minute. The last grab stays as
# room.png. Closing the room window ends the demo, and the stream's servers with it: none of them
# may outlive it.
#
#   DemoShotTest.sh KQ_DEMO XVFB_SHOT OUT_FOLDER PRODUCT_BIN
set -euo pipefail
demo=$1
shot=$2
out=$3
bin=$4
mkdir -p "$out"

xvfb_pid=""
demo_pid=""
account=""
# The demo's windows meet in a runtime folder of their own: no other room client or hall on this
# machine is found by title, nor holds the client's single-instance guard.
runtime=$(mktemp -d)
export KQ_RUNTIME_DIR="$runtime"
cleanup() {
  if [[ -n "$demo_pid" ]]; then
    kill -TERM "$demo_pid" 2>/dev/null || true
    wait "$demo_pid" 2>/dev/null || true
  fi
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$runtime"
  # The client keeps the demo user's settings and log beside itself.
  [[ -n "$account" ]] && rm -rf "${bin:?}/$account" "${bin:?}/$account.log"
}
trap cleanup EXIT

exec {ready}< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r -u "$ready" _ xvfb_pid
read -r -u "$ready" number
export DISPLAY=":$number" GDK_BACKEND=x11

fifo="$out/demo.out"
rm -f "$fifo"
mkfifo "$fifo"
"$demo" >"$fifo" &
demo_pid=$!
account="demo$demo_pid"
exec {said}<"$fifo"
entered=no
while read -r -t 90 -u "$said" line; do
  echo "$line"
  if [[ "$line" == *"in the room"* ]]; then entered=yes; break; fi
done
if [[ "$entered" != yes ]]; then
  echo "the room client did not enter the room" >&2
  exit 1
fi

shown=no
deadline=$((SECONDS + 60))
while [[ $SECONDS -lt $deadline ]]; do
  "$shot" --display "$DISPLAY" --title "^KQ Demo Room$" --out "$out/room.png" --timeout 30 >/dev/null || continue
  if python3 "$(dirname "$0")/ShowsRoom.py" "$out/room.png"; then shown=yes; break; fi
done
if [[ "$shown" != yes ]]; then
  echo "the room window did not show the room with its video" >&2
  exit 1
fi

# Leaving the room the user's way (the title bar's close button, then the leave button of the
# confirmation) ends the client; the demo then ends by itself, and its children with it.
children=$(pgrep -P "$demo_pid" | tr '\n' ' ')
click() {
  timeout 20 xdotool search --sync --onlyvisible --name "^KQ Demo Room$" mousemove --window %1 "$1" "$2" click 1
}
click 1013 10
deadline=$((SECONDS + 30))
while kill -0 "$demo_pid" 2>/dev/null && [[ $SECONDS -lt $deadline ]]; do
  # The confirmation's leave button; clicked again until the client has gone.
  click 426 477 >/dev/null 2>&1 || true
  sleep 1
done
if kill -0 "$demo_pid" 2>/dev/null; then
  echo "the demo did not end when the room client was closed" >&2
  exit 1
fi
wait "$demo_pid" || true
demo_pid=""
for child in $children; do
  if kill -0 "$child" 2>/dev/null; then
    echo "process $child of the demo outlived it: $(tr '\0' ' ' </proc/"$child"/cmdline)" >&2
    exit 1
  fi
done
