# Shared by the fuzz runs of test-hardening.sh and fuzz-long.sh; sourced, not run.

# The libFuzzer target names that tests/fuzz/CMakeLists.txt declares, space-separated.
fuzz_targets() {
    sed -n 's/^set(RINGSCAN_FUZZ_TARGETS \(.*\))$/\1/p' tests/fuzz/CMakeLists.txt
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
