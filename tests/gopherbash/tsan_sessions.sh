#!/usr/bin/env bash
# The session tests in a ThreadSanitizer build of their own: a second build directory that builds
# only what the session tests need, then runs each of their cases. Not the folder of
# scripts/sanitize.sh: rebuilding part of that one under a running sanitizer suite would leave
# its tests loading libraries built from another tree.
set -euo pipefail
source_dir=$1
build_dir=$2
BUILD_DIR=$build_dir TARGET=gopherbash_session_test JOBS=2 \
  exec bash "$source_dir/scripts/sanitize.sh" thread -R '^GameSession\.'
