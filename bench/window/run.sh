#!/bin/sh
# Builds and runs the window benchmark on its own Xvfb: full redraws without and with a theme, an
# Expose served from the retained back buffer, and for the release binary ($1) the time to its
# first complete frame, its idle CPU time and its peak RSS.
set -eu
bin=${1:?usage: bench/window/run.sh path/to/release/ringscan}
repo=$(cd "$(dirname "$0")/../.." && pwd)
build="$repo/build/bench/window"
cmake -S "$repo/bench/window" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target window_bench >/dev/null
"$build/window_bench" "$bin"
