#!/usr/bin/env bash
# Checks that the tracked C/C++ files follow .clang-format; prints each file that does not and fails.
# usage: scripts/check-format.sh [folder or file ...]   (default: the whole tree)
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
command -v "$clang_format" >/dev/null || { echo "check-format: $clang_format is not installed" >&2; exit 2; }

# Generated sources never reach git (protoc writes into the build tree); these patterns keep it so
# if one ever is added. X-macro tables (.def) are laid out by hand as tables.
generated='(\.pb\.(h|cc)$|/generated/)'
mapfile -t files < <(git ls-files -- "${@:-.}" | grep -E '\.(h|hpp|c|cc|cpp)$' | grep -vE "$generated" || true)
[ ${#files[@]} -eq 0 ] && exit 0

failed=$(printf '%s\0' "${files[@]}" |
    xargs -0 -n 50 -P "$(nproc)" "$clang_format" --dry-run -Werror --ferror-limit=1 2>&1 |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u || true)
if [ -n "$failed" ]; then
    echo "$failed"
    echo "check-format: $(echo "$failed" | wc -l) file(s) differ from .clang-format; run: clang-format -i <file>" >&2
    exit 1
fi
