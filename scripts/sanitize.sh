#!/usr/bin/env bash
# Builds everything with a sanitizer in a build folder of its own and runs the unit and net tests
# there with the project's sanitizer options (tests/sanitize/).
#   bash scripts/sanitize.sh [address|thread] [ctest arguments...]
# address (the default) also checks undefined behaviour; thread checks races. The folder is
# build/asan or build/tsan (BUILD_DIR overrides); TARGET builds one target instead of all.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-address}
[ $# -gt 0 ] && shift
case $kind in
  address) build=${BUILD_DIR:-build/asan} ;;
  thread) build=${BUILD_DIR:-build/tsan} ;;
  *) echo "usage: $0 [address|thread] [ctest arguments...]" >&2; exit 2 ;;
esac
jobs=${JOBS:-3}
# The sanitizers change what the optimiser sees, and GCC then warns of things the plain build
# (which keeps warnings as errors) shows to be fine.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKQ_SANITIZE="$kind" -DKQ_WERROR=OFF >/dev/null
cmake --build "$build" -j "$jobs" ${TARGET:+--target "$TARGET"}
source tests/sanitize/options.sh "$kind"
cd "$build"
exec ctest -L 'unit|net' -j "$jobs" --timeout 600 --output-on-failure "$@"
