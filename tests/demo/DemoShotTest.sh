#!/usr/bin/env bash
# Runs the demo on a private X display until the room client reports it is in the room, grabs the
# room window and checks it shows the room: the title bar and the video area are painted with
# the room's pictures, not the flat colour of the loading screen.
#
#   DemoShotTest.sh KQ_DEMO XVFB_SHOT OUT_FOLDER
set -euo pipefail
demo=$1
shot=$2
out=$3
mkdir -p "$out"

xvfb_pid=""
demo_pid=""
cleanup() {
  if [[ -n "$demo_pid" ]]; then
    kill -TERM "$demo_pid" 2>/dev/null || true
    wait "$demo_pid" 2>/dev/null || true
  fi
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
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

"$shot" --display "$DISPLAY" --title "^KQ Demo Room$" --out "$out/room.png" --timeout 30 >/dev/null
python3 "$(dirname "$0")/ShowsRoom.py" "$out/room.png"
