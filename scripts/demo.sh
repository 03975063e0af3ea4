#!/usr/bin/env bash
# Installs what is missing, builds, and runs the product on this machine against the development
# platform: kq_platform serves the hall, room, jackpot and web services on loopback with a live
# test-pattern stream (nginx-rtmp fed by ffmpeg, with a private sound server), and starts the hall
# KQClientHall.exe. Log in (for instance ALICE / alice123, ANCHOR001 / anchor123 as an anchor,
# RECEPT01 / recept123 as the receptionist, or as a guest) and press the video button: the room
# client opens the room, where scripted viewers chat, send gifts and drop red packets (--quiet
# leaves them out). A second viewer joins in a room client of its own through the developer
# sign-in: build/product/Bin/KQAVClient.exe pqlanteromx, then an account button. Type "help" into
# this terminal for the platform's commands (gifts, red packets, seats, PK, mini-games, hall
# notices). Ends when the hall ends, at "quit" typed into this
# terminal, or at Ctrl+C; the platform's servers end with it.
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
exec "$build/demo/kq_platform" --run-hall "$@"
