#!/bin/sh
# The console command on a 1,000,000-line synthetic kernel log, side by side with the grep
# pipeline doing the same selection and with the floor of reading the log through a pipe; also
# without colour, as JSON Lines, with the kernel's priorities read from `dmesg --decode`, and within
# a time window.
set -eu
bin=${1:?usage: bench/console/run.sh path/to/release/ringscan}
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C
work=$(mktemp -d /tmp/ringscan-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM
python3 "$here/gen_log.py" "$work/kern.log" 1000000 "$work/kern.log.decoded"
mkdir "$work/bin"
# Called with --decode, the fake dmesg prints the same lines after their priority prefixes.
printf '#!/bin/sh\ncase " $* " in *" --decode "*) exec cat "%s" ;; esac\nexec cat "%s"\n' \
    "$work/kern.log.decoded" "$work/kern.log" >"$work/bin/dmesg"
chmod +x "$work/bin/dmesg"
cc -O2 -o "$work/peak_rss" "$here/peak_rss.c"
# RINGSCAN_BENCH_EARLIER: an earlier ringscan whose --json is timed beside this one's.
python3 "$here/measure.py" "$bin" "$work/kern.log" "$work/bin" "$work/peak_rss" \
    ${RINGSCAN_BENCH_EARLIER:+"$RINGSCAN_BENCH_EARLIER"}
