#!/bin/sh
# Runs every benchmark under bench/ (each bench/<area>/run.sh) against the release binary $1.
set -eu
bin=${1:?usage: bench/run.sh path/to/release/ringscan}
case $bin in /*) ;; *) bin=$(pwd)/$bin ;; esac
here=$(cd "$(dirname "$0")" && pwd)
status=0
for script in "$here"/*/run.sh; do
    [ -f "$script" ] || continue
    echo "== bench/$(basename "$(dirname "$script")")"
    sh "$script" "$bin" || status=1
done
exit $status
