#!/usr/bin/env bash
# Brings one library to the house style in two mechanical steps, each its own commit:
#   scripts/style-library.sh rename <folder>   data members `name_` become `m_name`
#   scripts/style-library.sh format <folder>   clang-format over the folder's tracked C/C++ files
# The rename needs a configured and built tree with a compile database
# (cmake -S . -B build -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON && cmake --build build);
# see scripts/rename-members.py. After each step: build, run the library's tests
# (cd build/tests/<folder> && ctest), commit the step alone.
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: style-library.sh rename|format <folder>"
step=${1:?$usage}
folder=${2:?$usage}
folder=${folder%/}

case $step in
    rename) python3 scripts/rename-members.py "$folder" "${BUILD_DIR:-build}" ;;
    format) git ls-files -z -- "$folder" | grep -zE '\.(h|hpp|c|cc|cpp)$' | xargs -0 -r clang-format -i ;;
    *) echo "$usage" >&2; exit 2 ;;
esac
