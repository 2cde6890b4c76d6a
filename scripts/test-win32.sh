#!/usr/bin/env bash
# The Windows half of `make test`: cross-builds everything (ringscan.exe included) with mingw-w64
# into build/win32 and runs its test programs under Wine; the window's pixels are compared with
# the native build's in build/test, which make test builds first. One Xvfb and one private Wine
# prefix serve the whole run; both are removed at the end, also when a step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRINGSCAN_WERROR=ON -DRINGSCAN_NATIVE_BUILD="$PWD/build/test"
cmake --build build/win32 -j "$jobs"

RINGSCAN_WINE_STATE=$(mktemp -d /tmp/ringscan-wine.XXXXXX)
export RINGSCAN_WINE_STATE
trap 'scripts/wine-run.sh --cleanup' EXIT
ctest --test-dir build/win32 --output-on-failure -j "$jobs"
