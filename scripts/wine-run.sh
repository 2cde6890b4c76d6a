#!/usr/bin/env bash
# Runs one Windows program under Wine against an Xvfb, passing on its exit status. ctest uses it
# as the cross build's emulator: `wine-run.sh prog.exe args...`.
#
# With RINGSCAN_WINE_STATE naming a directory, every run of a test session shares one Xvfb and
# one private Wine prefix kept there, started by the first run that needs them;
# `wine-run.sh --cleanup` ends them (by PID) and removes the prefix. Without it, the run brings up
# its own pair and removes them when the program ends.
set -uo pipefail

wine_bin() {
    if command -v wine64 >/dev/null; then echo wine64
    elif [ -x /usr/lib/wine/wine64 ]; then echo /usr/lib/wine/wine64
    else echo wine
    fi
}

# Starts Xvfb (which picks a free display itself) and prepares a fresh prefix in $1.
start_session() {
    local state=$1 fifo display
    mkdir -p "$state"
    fifo="$state/displayfd"
    rm -f "$fifo"
    mkfifo "$fifo"
    # No inherited stdout or stderr: ctest waits until every holder of its pipes has gone. Nor
    # the lock (fd 9): a daemon holding it would keep every later run waiting.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" </dev/null \
        >"$state/xvfb.log" 2>&1 9>&- &
    echo $! >"$state/xvfb.pid"
    read -r display <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$display" ]; then
        echo "wine-run.sh: Xvfb did not start (see $state/xvfb.log)" >&2
        return 1
    fi
    echo ":$display" >"$state/display"
    mkdir -p "$state/prefix"
    export DISPLAY=":$display" WINEPREFIX="$state/prefix" WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    # A persistent wineserver, detached from our pipes, serves every run until cleanup.
    wineserver -p </dev/null >/dev/null 2>&1 9>&-
    "$(wine_bin)" wineboot -i </dev/null >/dev/null 2>&1 9>&-
    # No window manager runs on the Xvfb: unmanaged windows spare Wine its wait for one (about
    # two seconds whenever a shown window is hidden or destroyed).
    "$(wine_bin)" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
        </dev/null >/dev/null 2>&1 9>&-
    echo ready >"$state/ready"
}

use_session() {
    local state=$1
    export DISPLAY WINEPREFIX="$state/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    DISPLAY=$(cat "$state/display")
}

# The wineserver keeps its socket in a folder named after the prefix's device and inode, under a
# temporary folder of its own; both go once the server has ended.
remove_server_dir() {
    local key dir
    key=$(stat -c '%d %i' "$1" | { read -r dev ino; printf 'server-%x-%x' "$dev" "$ino"; })
    for dir in /tmp/wine-*/"$key" "/tmp/.wine-$(id -u)/$key"; do
        [ -d "$dir" ] || continue
        rm -rf "$dir"
        rmdir "$(dirname "$dir")" 2>/dev/null || true
    done
}

stop_session() {
    local state=$1
    [ -d "$state" ] || return 0
    if [ -d "$state/prefix" ]; then
        WINEPREFIX="$state/prefix" wineserver -k </dev/null >/dev/null 2>&1
        WINEPREFIX="$state/prefix" wineserver -w </dev/null >/dev/null 2>&1
        remove_server_dir "$state/prefix"
    fi
    if [ -f "$state/xvfb.pid" ]; then
        local pid
        pid=$(cat "$state/xvfb.pid")
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null  # reaps it when this shell started it (one-shot runs)
        while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
    fi
    rm -rf "$state"
}

if [ "${1:-}" = "--cleanup" ]; then
    stop_session "${RINGSCAN_WINE_STATE:-}"
    exit 0
fi
[ $# -ge 1 ] || { echo "usage: wine-run.sh program.exe [args...] | --cleanup" >&2; exit 2; }

if [ -n "${RINGSCAN_WINE_STATE:-}" ]; then
    state=$RINGSCAN_WINE_STATE
    mkdir -p "$state"
    (
        flock 9
        [ -f "$state/ready" ] || start_session "$state"
    ) 9>"$state/lock" || exit 1
    use_session "$state"
    "$(wine_bin)" "$@"
    exit $?
fi

state=$(mktemp -d /tmp/ringscan-wine.XXXXXX)
trap 'stop_session "$state"' EXIT
start_session "$state" || exit 1
use_session "$state"
"$(wine_bin)" "$@"
status=$?
exit $status
