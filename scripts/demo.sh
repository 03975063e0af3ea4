#!/usr/bin/env bash
# Installs what is missing, builds, and starts the room client against a canned room on this
# machine: a scripted room service on loopback and a stand-in hall hand it its start-up block, and
# the room plays a live test pattern (nginx-rtmp on loopback, fed by the ffmpeg command, with a
# private sound server). Ends when the room window is closed, or at Ctrl+C; the stream's servers
# end with it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  echo "demo: no display; run it from a desktop session, or under xvfb-run -a" >&2
  exit 1
fi
exec "$build/demo/kq_demo"
