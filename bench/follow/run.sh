#!/bin/sh
# --follow against its peers in one run: the latency of a line through a followed dmesg pipe
# (next to cat on the same pipe) and through a followed file (next to tail -F), and the time to
# follow a pipe that delivers 1,000,000 lines as fast as it can (next to a grep pipeline).
set -eu
bin=${1:?usage: bench/follow/run.sh path/to/release/ringscan}
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C
work=$(mktemp -d /tmp/ringscan-follow-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM
python3 "$here/../console/gen_log.py" "$work/big.log" 1000000
python3 "$here/measure.py" "$bin" "$work"
