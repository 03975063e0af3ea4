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
build=${BUILD_DIR:-build}
# One dpkg-query over the whole list; the install script (and its sudo) runs only when one is missing.
mapfile -t wanted < <(sed -n '/^packages=(/,/^)/p' scripts/install-deps.sh | sed -e '1d;$d' -e 's/#.*//' | tr -s ' ' '\n' | sed '/^$/d')
installed=$(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${wanted[@]}" 2>/dev/null | sed -n "s/^installed //p" | sort -u | wc -l || true)
if [[ "$installed" -ne "${#wanted[@]}" ]]; then
  bash scripts/install-deps.sh
fi
# Configured once; later starts build only what the demo runs: the platform and the product folder.
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target kq_platform kq_product_folder
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  echo "demo: no display; run it from a desktop session, or under xvfb-run -a" >&2
  exit 1
fi
exec "$build/demo/kq_platform" --run-hall "$@"
