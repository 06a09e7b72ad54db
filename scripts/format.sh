#!/bin/bash
# Formats every C++ file of the project with clang-format and the house
# style in .clang-format. With --check it changes nothing and lists the
# files that are not formatted (status 1 when there are any).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing: apt-get install clang-format" >&2; exit 2; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    status=0
    for file in "${files[@]}"; do
        if ! clang-format --style=file "$file" | cmp -s - "$file"; then
            echo "$file"
            status=1
        fi
    done
    exit $status
fi
clang-format -i --style=file "${files[@]}"
