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
mkdir -p "$build"
# Each check leaves a stamp once it passed, dated a second before it began (a file changed while it
# ran, or in the same tick of the file clock, stays newer): a later start skips the check while
# nothing it looked at is newer than the stamp.
stamp_newer_than() {
  local stamp=$1 file
  shift
  [[ -f $stamp ]] || return 1
  for file; do
    [[ $stamp -nt $file ]] || return 1
  done
}
# Packages: all installed when the stamp was made, and neither the list nor dpkg's record has
# changed since. Otherwise one dpkg-query over the whole list; the install script (and its sudo)
# runs only when one is missing.
packages_stamp=$build/.demo-packages
if ! stamp_newer_than "$packages_stamp" scripts/install-deps.sh /var/lib/dpkg/status; then
  touch -d "1 second ago" "$packages_stamp.new"
  mapfile -t wanted < <(awk '/^packages=\(/ { inside = 1; next } inside && /^\)/ { exit }
    inside { sub(/#.*/, ""); for (i = 1; i <= NF; ++i) print $i }' scripts/install-deps.sh)
  installed=$(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${wanted[@]}" 2>/dev/null |
    sed -n "s/^installed //p" | sort -u | wc -l || true)
  if [[ "$installed" -ne "${#wanted[@]}" ]]; then
    bash scripts/install-deps.sh
  fi
  mv -f "$packages_stamp.new" "$packages_stamp"
fi
# Configured once; later starts build only what the demo runs (the platform and the product
# folder), and only when a file of the tree, the build's configuration or the packages changed
# since the last build, or a program the build put into the product folder has gone.
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
built_stamp=$build/.demo-built
built() {
  stamp_newer_than "$built_stamp" "$build/CMakeCache.txt" "$build/build.ninja" /var/lib/dpkg/status || return 1
  [[ -x $build/demo/kq_platform && -f $build/staged-product.files ]] || return 1
  local file
  while IFS= read -r file; do
    [[ -z $file || -e $build/product/$file ]] || return 1
  done <"$build/staged-product.files"
  # The tree but for build folders and Git's own.
  [[ -z $(find . \( -path './build*' -o -path "./${build#./}" -o -path ./.git \) -prune -o \
    -newer "$built_stamp" -print -quit) ]]
}
if ! built; then
  touch -d "1 second ago" "$built_stamp.new"
  cmake --build "$build" -j "$(nproc)" --target kq_platform kq_product_folder
  mv -f "$built_stamp.new" "$built_stamp"
fi
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  echo "demo: no display; run it from a desktop session, or under xvfb-run -a" >&2
  exit 1
fi
exec "$build/demo/kq_platform" --run-hall "$@"
