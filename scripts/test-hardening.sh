#!/usr/bin/env bash
# The hardening stages of `make test`, after the native and Windows stages:
#   1. the whole native test suite built with AddressSanitizer and UndefinedBehaviorSanitizer,
#   2. the service-thread and window tests (ctest labels "services" and "window") built with
#      ThreadSanitizer,
#   3. clang-tidy (the committed .clang-tidy) and cppcheck over the project's own sources,
#   4. every libFuzzer target of tests/fuzz for a bounded time (RINGSCAN_FUZZ_SECONDS, default 30).
# Any sanitizer report, analyser finding or fuzzer crash fails the run. All builds use clang 14.
# Usage: scripts/test-hardening.sh [asan|tsan|static|fuzz]...   (no argument: all four)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/fuzz-common.sh
jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${RINGSCAN_FUZZ_SECONDS:-30}
export CC=clang CXX=clang++

stage() { printf '\n== %s\n' "$*"; }

work=$(mktemp -d /tmp/ringscan-hardening-XXXXXX)
trap 'rm -rf "$work"' EXIT
# Temporary files of the tests and fuzzers land here, so that nothing outlives the run.
export TMPDIR=$work

# LeakSanitizer stops the process with ptrace; where that is refused (some containers) the run
# goes on without leak checks and says so.
leak_check() {
    printf '#include <stdlib.h>\nint main(void){void*p=malloc(7);p=0;return p!=0;}\n' >"$work/leak.c"
    clang -fsanitize=address -g "$work/leak.c" -o "$work/leak"
    local report
    report=$(ASAN_OPTIONS=detect_leaks=1 "$work/leak" 2>&1 || true)
    if [[ $report == *"detected memory leaks"* ]]; then
        echo 1
    else
        echo "note: LeakSanitizer does not work here; leak checks are off" >&2
        echo 0
    fi
}

# ThreadSanitizer of clang 14 cannot map its shadow under the wide address randomisation of
# newer kernels; then the tests run with randomisation off for their process tree.
tsan_runner() {
    printf 'int main(void){return 0;}\n' >"$work/tsan.c"
    clang -fsanitize=thread "$work/tsan.c" -o "$work/tsan"
    if ! "$work/tsan" >/dev/null 2>&1; then
        echo "setarch $(uname -m) -R"
    fi
}

# The sanitizers name functions in their reports through llvm-symbolizer, and the leak
# suppressions below match function names; without it every report is raw addresses and the
# window tests fail on unrelated output. Stop at once with the reason instead.
symbolizer() {
    local s=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer || true)}
    if [ -z "$s" ] || [ ! -x "$s" ]; then
        echo "error: llvm-symbolizer not found (Debian package llvm); the sanitizer stages need it" >&2
        echo "       to name functions in reports and to apply the leak suppressions" >&2
        exit 1
    fi
    echo "$s"
}

sanitizer_env() {
    local leaks sym
    sym=$(symbolizer)
    leaks=$(leak_check)
    # Fonts are loaded once and kept for the whole run by design; libX11 keeps no pointer to its
    # XFontStruct once the font cache is gone at exit, so LeakSanitizer would count each one.
    # Full malloc stacks are needed to tell XLoadQueryFont apart from other allocations of libX11
    # (an XImage never destroyed is still reported).
    printf '%s\n' 'leak:XLoadQueryFont' >"$work/lsan.supp"
    # exitcode 86: a child ringscan with a report must not pass for one that exited 1 or 2.
    export ASAN_OPTIONS="halt_on_error=1:detect_leaks=$leaks:exitcode=86:strict_string_checks=1"
    export ASAN_OPTIONS="$ASAN_OPTIONS:check_initialization_order=1:detect_stack_use_after_return=1"
    export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0:external_symbolizer_path=$sym"
    export LSAN_OPTIONS="suppressions=$work/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86"
    export UBSAN_OPTIONS="$UBSAN_OPTIONS:external_symbolizer_path=$sym"
    export TSAN_OPTIONS="halt_on_error=1:exitcode=86:second_deadlock_stack=1"
    export TSAN_OPTIONS="$TSAN_OPTIONS:external_symbolizer_path=$sym"
}

configure() {  # dir sanitizers [extra cmake arguments]
    local dir=$1 sanitize=$2
    shift 2
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRINGSCAN_WERROR=ON \
        -DRINGSCAN_SANITIZE="$sanitize" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@" >/dev/null
}

run_asan() {
    stage "AddressSanitizer + UndefinedBehaviorSanitizer: whole native suite"
    configure build/asan address,undefined
    cmake --build build/asan -j "$jobs"
    ctest --test-dir build/asan --output-on-failure -j "$jobs"
}

run_tsan() {
    stage "ThreadSanitizer: service thread and window tests"
    configure build/tsan thread
    local labels='^(services|window)$' names
    names=$(ctest --test-dir build/tsan -N -L "$labels" | sed -n 's/^ *Test *#[0-9]*: //p')
    if [ -z "$names" ]; then
        echo "no tests carry the labels services or window" >&2
        return 1
    fi
    # shellcheck disable=SC2086  # one target per test name
    cmake --build build/tsan -j "$jobs" --target ringscan $names
    $(tsan_runner) ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L "$labels"
}

# The project's own sources: the four source folders and the tests, as compiled natively.
own_sources() {
    python3 - "$1" <<'EOF'
import json, os, sys
root = os.getcwd() + "/"
seen = set()
for entry in json.load(open(sys.argv[1])):
    f = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    rel = f[len(root):] if f.startswith(root) else None
    if rel and rel.split("/")[0] in ("app", "framework", "widgets", "tests") and rel not in seen:
        seen.add(rel)
        print(rel)
EOF
}

run_static() {
    stage "clang-tidy and cppcheck"
    [ -f build/asan/compile_commands.json ] || configure build/asan address,undefined
    own_sources build/asan/compile_commands.json >"$work/sources"
    local failed=0
    if ! xargs -a "$work/sources" -P "$jobs" -n 4 clang-tidy -p build/asan --quiet \
        >"$work/tidy.out" 2>"$work/tidy.err" || grep -q 'warning:\|error:' "$work/tidy.out"; then
        cat "$work/tidy.out"
        grep -v 'warnings\? generated\.$' "$work/tidy.err" || true
        echo "clang-tidy reported findings" >&2
        failed=1
    fi
    local cppcheck=(cppcheck --std=c++17 --enable=warning,performance,portability --inline-suppr
                    --quiet --error-exitcode=1 --suppress=missingIncludeSystem --library=googletest
                    -j "$jobs" -I .)
    "${cppcheck[@]}" -i framework/platform/win32 app framework widgets tests || failed=1
    # The Windows backend and the Windows half of the platform calls are built only by the cross
    # compiler; cppcheck reads them as Windows code.
    "${cppcheck[@]}" --platform=win64 -D_WIN32 backend_win32 framework/platform/win32 || failed=1
    return "$failed"
}

fuzz_one() {  # target; fuzz_leaks is set by run_fuzz
    local t=$1 log="$work/fuzz-$1.log"
    # New inputs go to a scratch folder; the committed corpus is only read.
    mkdir -p "$work/corpus/$t"
    if ! "build/fuzz/tests/fuzz/fuzz_$t" -max_total_time="$fuzz_seconds" -max_len=8192 \
        -timeout=20 -rss_limit_mb=2560 -detect_leaks="$fuzz_leaks" -print_final_stats=1 \
        -artifact_prefix="build/fuzz/artifacts/$t-" "$work/corpus/$t" "tests/fuzz/corpus/$t" \
        >"$log" 2>&1; then
        tail -60 "$log"
        echo "fuzz_$t FAILED; its input is in build/fuzz/artifacts/" >&2
        return 1
    fi
    echo "fuzz_$t: $(fuzz_summary "$log")"
}

run_fuzz() {
    stage "libFuzzer targets, ${fuzz_seconds} s each"
    configure build/fuzz fuzzer,address,undefined
    cmake --build build/fuzz -j "$jobs" --target fuzz_all
    local fuzz_leaks
    fuzz_leaks=$(leak_check)
    mkdir -p build/fuzz/artifacts
    run_pool "$jobs" fuzz_one $(fuzz_targets)
}

sanitizer_env
for part in "${@:-asan tsan static fuzz}"; do
    for p in $part; do
        case "$p" in
            asan) run_asan ;;
            tsan) run_tsan ;;
            static) run_static ;;
            fuzz) run_fuzz ;;
            *) echo "usage: $0 [asan|tsan|static|fuzz]..." >&2; exit 2 ;;
        esac
    done
done
