#!/bin/sh
# Builds and runs the drawing benchmark (card render, cached composite, read-back/put floor) on its
# own Xvfb, and prints each composite's time as a ratio to its floor. Needs only the repository;
# an argument (the release binary path that bench/run.sh passes) is not used.
set -eu
repo=$(cd "$(dirname "$0")/../.." && pwd)
build="$repo/build/bench/drawing"
cmake -S "$repo/bench/drawing" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target drawing_bench >/dev/null
"$build/drawing_bench" --benchmark_min_time=0.2 --benchmark_enable_random_interleaving=true
