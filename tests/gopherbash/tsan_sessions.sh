#!/usr/bin/env bash
# The session tests in a ThreadSanitizer build of their own: a second build directory that builds
# only what the session tests need, then runs each of their cases.
set -euo pipefail
source_dir=$1
build_dir=$2
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKQ_SANITIZE=thread \
  "${launcher[@]}" >/dev/null
cmake --build "$build_dir" -j2 --target gopherbash_session_test
cd "$build_dir"
TSAN_OPTIONS="second_deadlock_stack=1" ctest --output-on-failure -R '^GameSession\.' -j2
