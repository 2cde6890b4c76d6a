#!/usr/bin/env bash
# ringscan.exe carries the icon made from data/ringscan.svg as its resource: wrestool lists one
# icon group with its images, and the group holds the same 16, 32 and 48 pixel images, pixel for
# pixel, as the .ico of the build.
set -u
exe=$1
ico=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

listing=$(wrestool -l "$exe") || fail "wrestool -l $exe"
echo "$listing"
[ "$(grep -c 'type=group_icon' <<<"$listing")" -eq 1 ] || fail "not exactly one icon group"
[ "$(grep -c '\[type=icon ' <<<"$listing")" -eq 3 ] || fail "not three icon images"

wrestool -x --type=14 -o "$tmp/resource.ico" "$exe" || fail "wrestool -x of the icon group"
images=$(icotool -l "$tmp/resource.ico")
for size in 16 32 48; do
  grep -q -- "--width=$size --height=$size --bit-depth=32" <<<"$images" ||
    fail "the icon group has no 32-bit $size x $size image"
done
# icotool writes both sets of images out the same way: equal files are equal pixels.
mkdir "$tmp/resource" "$tmp/build"
icotool -x -o "$tmp/resource" "$tmp/resource.ico" || fail "icotool -x of the resource"
icotool -x -o "$tmp/build" "$ico" || fail "icotool -x of $ico"
for f in "$tmp"/build/*.png; do
  cmp -s "$f" "$tmp/resource/$(basename "$f" | sed 's/^ringscan/resource/')" ||
    fail "the resource's $(basename "$f") differs from the build's icon"
done
[ "$(ls "$tmp"/build/*.png | wc -l)" -eq 3 ] || fail "the build's icon has not three images"

[ $failures -eq 0 ] && echo "icon resource: all checks passed"
exit $((failures > 0))
