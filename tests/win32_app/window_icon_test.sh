#!/usr/bin/env bash
# The icons that ringscan.exe gives its window with WM_SETICON reach the X desktop: Wine's X
# driver puts the window's big and small icons onto its X window as _NET_WM_ICON, and there they
# are, pixel for pixel, the 32 and 16 pixel images of the icon made from data/ringscan.svg.
# Runs ringscan.exe under Wine (the session of scripts/wine-run.sh), with a CSV log so that its
# service thread ends it with status 0 on SIGINT, sent to the process this script started.
set -u
exe=$1
cardinals_source=$2  # the generated source holding the icon's _NET_WM_ICON cardinals
wine_run=$3
tmp=$(mktemp -d)
own_session=
if [ -z "${RINGSCAN_WINE_STATE:-}" ]; then
  export RINGSCAN_WINE_STATE=$tmp/wine
  own_session=1
fi
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$own_session" ] && "$wine_run" --cleanup
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$wine_run" cmd /c exit 0 || { echo "FAIL: no Wine session"; exit 1; }
state=$RINGSCAN_WINE_STATE
loader=$(command -v wine64 || echo /usr/lib/wine/wine64)
export DISPLAY WINEPREFIX=$state/prefix WINEDEBUG=-all
DISPLAY=$(cat "$state/display")
csv=$(winepath -w "$tmp/log.csv" 2>/dev/null)
"$loader" "$exe" --logging "$csv" >"$tmp/out" 2>"$tmp/err" &
pid=$!

# Wine's X window of the program's window, found by its title and the process's id.
windows=$(timeout 60 xdotool search --sync --pid "$pid" --name '^ringscan - util_boxgui$')
icon=
for w in $windows; do
  icon=$(xprop -id "$w" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON | grep '^_NET_WM_ICON=')
  [ -n "$icon" ] && break
done
[ -n "$icon" ] || fail "the window's X window has no _NET_WM_ICON"

# Each image as "size: pixels" with the numbers in decimal, from both sides.
images() {
  tr -d ' ' | tr ',' '\n' | grep -v '^$' |
    awk 'n == 0 { size = $1; n = -1; next }
         n == -1 { n = size * size; line = size ":"; next }
         { line = line " " $1; if (--n == 0) print line }'
}
shown=$(sed 's/^_NET_WM_ICON=//' <<<"$icon" | images)
built=$(grep -oE '0x[0-9a-f]+|^ +[0-9]+, [0-9]+,' "$cardinals_source" | tr -d ' ' |
  tr ',' '\n' | grep -v '^$' | while read -r v; do printf '%d,' "$v"; done | images)
for size in 16 32; do
  got=$(grep "^$size:" <<<"$shown")
  [ -n "$got" ] || { fail "no $size pixel image on the X window"; continue; }
  grep -qxF -- "$got" <<<"$built" || fail "the $size pixel image differs from the built icon"
done

kill -INT "$pid"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || { fail "ringscan.exe ended with status $status"; cat "$tmp/err"; }

[ $failures -eq 0 ] && echo "window icon: all checks passed"
exit $((failures > 0))
