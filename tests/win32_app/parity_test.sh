#!/usr/bin/env bash
# The window of ringscan.exe under Wine and the window of the Linux build on Xvfb, unthemed and
# with the nord theme, are the same pixels: the same glyphs, widths and rows of misc-fixed 13, the
# same rounded corners.
# Usage: parity_test.sh NATIVE_RINGSCAN PNG_DIFF RINGSCAN_EXE WINE_RUN
set -u
native=$1
png_diff=$2
exe=$3
wine_run=$4
for f in "$native" "$png_diff"; do
  [ -x "$f" ] || { echo "FAIL: $f is missing: build the native tests first (make test does)"; exit 1; }
done
tmp=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkfifo "$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/displayfd" </dev/null \
  >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r display <"$tmp/displayfd" || { echo "FAIL: Xvfb did not start"; exit 1; }

windows_path() { echo "Z:${1//\//\\}"; }

for theme in "" nord; do
  name=${theme:-unthemed}
  args=(--screenshot)
  [ -n "$theme" ] && args=(--theme "$theme" --screenshot)
  env -u BRISK_THEME -u BRISK_RENDER_MODE -u BRISK_ROUNDED DISPLAY=":$display" \
    "$native" "${args[@]}" "$tmp/linux-$name.png" >/dev/null 2>&1 ||
    fail "$name: the Linux screenshot failed"
  env -u BRISK_THEME -u BRISK_RENDER_MODE -u BRISK_ROUNDED \
    "$wine_run" "$exe" "${args[@]}" "$(windows_path "$tmp/windows-$name.png")" >/dev/null 2>&1 ||
    fail "$name: the Windows screenshot failed"
  result=$("$png_diff" "$tmp/linux-$name.png" "$tmp/windows-$name.png") ||
    fail "$name: the windows differ: $result"
  echo "$name: $result"
done

[ $failures -eq 0 ] && echo "window parity: all checks passed"
exit $((failures > 0))
