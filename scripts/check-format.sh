#!/usr/bin/env bash
# Checks that every C and C++ source of the repository is laid out as .clang-format says; with
# --fix, lays them out so. The format is that of clang-format 14, the one Debian 12 installs.
# Usage: scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.c')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${sources[@]}"
    exit 0
fi
unformatted=()
for f in "${sources[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    printf 'not laid out as .clang-format says: %s\n' "${unformatted[@]}" >&2
    echo "run scripts/check-format.sh --fix to lay them out" >&2
    exit 1
fi
echo "all ${#sources[@]} sources laid out as .clang-format says"
