#!/bin/sh
# The journal as a source: a generated journal of 1,000,000 kernel entries over three boots, read
# by ringscan and by journalctl on the same files. Generating it takes a while, so the journal is
# kept under build/bench-cache/, named after the generator's own bytes, and made again only when
# the generator changes.
set -eu
bin=${1:?usage: bench/journal/run.sh path/to/release/ringscan}
here=$(cd "$(dirname "$0")" && pwd)
remote=/lib/systemd/systemd-journal-remote
if [ ! -x "$remote" ] || ! "$bin" --journal-dir "$here" --list-boots >/dev/null 2>&1; then
    echo "journal: skipped (no systemd-journal-remote, or a ringscan built without the journal)"
    exit 0
fi
key=$(cat "$here/gen_journal.py" "$here/../console/gen_log.py" | sha256sum | cut -c1-16)
cache=$here/../../build/bench-cache/journal-$key
if [ ! -f "$cache/bench.journal" ]; then
    echo "journal: generating 1,000,000 entries into $cache (once)"
    rm -rf "$cache.tmp"
    mkdir -p "$cache.tmp"
    python3 "$here/gen_journal.py" 1000000 3 | "$remote" -o "$cache.tmp/bench.journal" - 2>/dev/null
    rm -rf "$cache"
    mv "$cache.tmp" "$cache"
fi
work=$(mktemp -d /tmp/ringscan-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM
cc -O2 -o "$work/peak_rss" "$here/../console/peak_rss.c"
python3 "$here/measure.py" "$bin" "$cache" "$work/peak_rss"
