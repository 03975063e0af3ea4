#!/usr/bin/env bash
# Saves a PNG of a program's window.
#
#   xvfb-shot.sh --title REGEX --out FILE.png [--display :N] [--size WxHxD] [--timeout S] [-- PROGRAM ARGS...]
#
# Without --display a private Xvfb is started (and stopped afterwards); with a program, the program
# is started on that display (GDK_BACKEND=x11) and stopped afterwards. Waits until a visible window
# whose title matches REGEX exists, then grabs exactly that window's rectangle.
set -euo pipefail

title=""
out=""
display=""
size="1280x800x24"
timeout_s=30
program=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --title) title="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --display) display="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --timeout) timeout_s="$2"; shift 2 ;;
    --) shift; program=("$@"); break ;;
    *) echo "xvfb-shot: unknown argument $1" >&2; exit 64 ;;
  esac
done
if [[ -z "$title" || -z "$out" ]]; then
  echo "usage: xvfb-shot.sh --title REGEX --out FILE.png [--display :N] [--size WxHxD] [--timeout S] [-- PROGRAM ARGS...]" >&2
  exit 64
fi

xvfb_pid=""
program_pid=""
cleanup() {
  [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

if [[ -z "$display" ]]; then
  # Xvfb picks a free display and writes its number to the pipe once it accepts clients.
  exec {ready}< <(Xvfb -displayfd 1 -screen 0 "$size" -nolisten tcp -noreset 2>/dev/null & echo "pid $!")
  read -r -u "$ready" _ xvfb_pid
  read -r -u "$ready" number
  display=":$number"
fi
export DISPLAY="$display"

if [[ ${#program[@]} -gt 0 ]]; then
  GDK_BACKEND=x11 "${program[@]}" >/dev/null &
  program_pid=$!
fi

window=$(timeout "$timeout_s" xdotool search --sync --onlyvisible --name "$title" | head -n 1)
if [[ -z "$window" ]]; then
  echo "xvfb-shot: no window titled '$title' on $display" >&2
  exit 1
fi
geometry=$(xwininfo -id "$window")
x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
w=$(awk '/Width:/ {print $2}' <<<"$geometry")
h=$(awk '/Height:/ {print $2}' <<<"$geometry")
ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size "${w}x${h}" -i "${display}+${x},${y}" -frames:v 1 "$out"
echo "$out"
