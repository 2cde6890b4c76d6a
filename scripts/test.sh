#!/usr/bin/env bash
# Everything `make test` does: install what is missing, check the sources' layout, build every
# target with warnings as errors, and run every test suite. Any failure ends the run with a
# non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

scripts/install-deps.sh test

stage() { printf '\n== %s\n' "$*"; }

stage "format"
scripts/check-format.sh

stage "native build and tests"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRINGSCAN_WERROR=ON
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

stage "Windows cross build and tests under Wine"
scripts/test-win32.sh

stage "sanitizers, static analysis and bounded fuzzing"
scripts/test-hardening.sh
