#!/usr/bin/env bash
# The long fuzz run: every libFuzzer target of tests/fuzz (or the ones named) for SECONDS each
# (default 600), as many at once as there are cores (or --jobs N). The corpus grows in
# build/fuzz/corpus/<target> and is kept between runs; crashes land in build/fuzz/artifacts/. Each
# target ends with a line of its runs, coverage (edges and features) and corpus size. With
# --merge, the inputs that add coverage are copied into the committed seed corpus
# tests/fuzz/corpus/<target> afterwards.
#
#   scripts/fuzz-long.sh [--merge] [--jobs N] [SECONDS] [TARGET...]
#   e.g. scripts/fuzz-long.sh --jobs 3 900 png json_lines
#
# A crash input belongs in the seed corpus once its cause is fixed: the corpus is replayed by the
# fuzz_replay_* tests of every build, so it stays a regression test.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/fuzz-common.sh
jobs=$(nproc 2>/dev/null || echo 2)
merge=0
if [ "${1:-}" = "--merge" ]; then
    merge=1
    shift
fi
if [ "${1:-}" = "--jobs" ] && [[ ${2:-} =~ ^[1-9][0-9]*$ ]]; then
    jobs=$2
    shift 2
fi
seconds=600
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    read -r -a targets <<<"$(fuzz_targets)"
fi

work=$(mktemp -d /tmp/ringscan-fuzz-long-XXXXXX)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work

CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRINGSCAN_SANITIZE=fuzzer,address,undefined >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzz_all
mkdir -p build/fuzz/artifacts

export ASAN_OPTIONS="halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

run_one() {
    local t=$1 corpus=build/fuzz/corpus/$1
    mkdir -p "$corpus"
    if "build/fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=8192 -timeout=20 \
        -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$t-" \
        "$corpus" "tests/fuzz/corpus/$t" >"build/fuzz/$t.log" 2>&1; then
        echo "fuzz_$t: $(fuzz_summary "build/fuzz/$t.log")"
    else
        tail -40 "build/fuzz/$t.log"
        echo "fuzz_$t FAILED: log build/fuzz/$t.log, input in build/fuzz/artifacts/" >&2
        return 1
    fi
    if [ "$merge" -eq 1 ]; then
        "build/fuzz/tests/fuzz/fuzz_$t" -merge=1 -max_len=8192 "tests/fuzz/corpus/$t" "$corpus" \
            >"build/fuzz/$t-merge.log" 2>&1
    fi
}

run_pool "$jobs" run_one "${targets[@]}"
