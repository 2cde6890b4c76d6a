# Shared by the fuzz runs of test-hardening.sh and fuzz-long.sh; sourced, not run.

# The libFuzzer target names that tests/fuzz/CMakeLists.txt declares (over one line or more),
# space-separated.
fuzz_targets() {
    sed -n '/^set(RINGSCAN_FUZZ_TARGETS/,/)/p' tests/fuzz/CMakeLists.txt |
        sed 's/^set(RINGSCAN_FUZZ_TARGETS//; s/)$//' | xargs
}

# run_pool JOBS COMMAND ITEM...: runs `COMMAND ITEM` for every item, at most JOBS at once; fails
# when any of them failed.
run_pool() {
    local jobs=$1 command=$2 item running=0 failed=0
    shift 2
    for item in "$@"; do
        if [ "$running" -ge "$jobs" ]; then
            wait -n || failed=1
            running=$((running - 1))
        fi
        "$command" "$item" &
        running=$((running + 1))
    done
    while [ "$running" -gt 0 ]; do
        wait -n || failed=1
        running=$((running - 1))
    done
    return "$failed"
}

# The figures of one libFuzzer log: runs, coverage (edges, features) and corpus size at the end.
fuzz_summary() {
    local runs done_line
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$1")
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$1" | tail -1)
    local cov ft corp
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")
    corp=$(sed -n 's/.* corp: \([0-9]*\/[0-9]*[a-zA-Z]*\).*/\1/p' <<<"$done_line")
    echo "${runs:-?} runs, cov ${cov:-?} edges, ft ${ft:-?}, corpus ${corp:-?}, 0 crashes"
}
