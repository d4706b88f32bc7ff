#!/usr/bin/env bash
# Fails when a C++ source of the project disagrees with the repository's
# .clang-format. The style is that of clang-format 14; without it (another
# version formats some lines differently) the check is skipped, not failed.
# Usage: check-format.sh SOURCE_DIR   (exit 77 means skipped)
set -euo pipefail
cd "$1"
tool=""
for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null && "$candidate" --version | grep -q "version 14\."; then
        tool=$candidate
        break
    fi
done
if [ -z "$tool" ]; then
    echo "clang-format 14 not found: formatting not checked"
    exit 77
fi
find bench collision core csg fuzz game platform render tests tools \( -name '*.cpp' -o -name '*.h' \) -print0 |
    sort -z | xargs -0 "$tool" --dry-run -Werror
