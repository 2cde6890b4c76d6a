#!/usr/bin/env bash
# ringscan.exe and ringscanw.exe carry the icon made from data/ringscan.svg, the manifest and
# their version details as resources: wrestool lists one icon group with its images, and the
# group holds the same 16, 32, 48 and 256 pixel images, pixel for pixel, as the .ico of the
# build; the version resource names the product, the file, the version and the licence.
# Usage: icon_resource_test.sh ICO VERSION EXE...
set -u
ico=$1
version=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir "$tmp/build"
icotool -x -o "$tmp/build" "$ico" || fail "icotool -x of $ico"
[ "$(ls "$tmp"/build/*.png | wc -l)" -eq 4 ] || fail "the build's icon has not four images"

check_icon() {
  local exe=$1 listing images f
  listing=$(wrestool -l "$exe") || fail "wrestool -l $exe"
  echo "$listing"
  [ "$(grep -c 'type=group_icon' <<<"$listing")" -eq 1 ] || fail "$exe: not exactly one icon group"
  [ "$(grep -c '\[type=icon ' <<<"$listing")" -eq 4 ] || fail "$exe: not four icon images"
  rm -rf "$tmp/resource" "$tmp/resource.ico"
  wrestool -x --type=14 -o "$tmp/resource.ico" "$exe" || fail "$exe: wrestool -x of the icon group"
  images=$(icotool -l "$tmp/resource.ico")
  for size in 16 32 48 256; do
    grep -q -- "--width=$size --height=$size --bit-depth=32" <<<"$images" ||
      fail "$exe: the icon group has no 32-bit $size x $size image"
  done
  # icotool writes both sets of images out the same way: equal files are equal pixels.
  mkdir "$tmp/resource"
  icotool -x -o "$tmp/resource" "$tmp/resource.ico" || fail "$exe: icotool -x of the resource"
  for f in "$tmp"/build/*.png; do
    cmp -s "$f" "$tmp/resource/$(basename "$f" | sed 's/^ringscan-exe/resource/')" ||
      fail "$exe: the resource's $(basename "$f") differs from the build's icon"
  done
}

# The version strings are UTF-16: without their zero bytes each name runs into its value.
check_version() {
  local exe=$1 name strings field
  name=$(basename "$exe" .exe)
  strings=$(wrestool -x --raw --type=16 "$exe" | tr -d '\0') || fail "$exe: no version resource"
  for field in "ProductNameringscan" "FileVersion$version" "ProductVersion$version" \
      "OriginalFilename$name.exe" "InternalName$name" "FileDescriptionringscan" \
      "LegalCopyrightCopyright (c) 2026 ringscan developers. MIT License."; do
    grep -aqF -- "$field" <<<"$strings" || fail "$exe: the version resource lacks $field"
  done
  wrestool -x --raw --type=24 "$exe" | grep -q '<activeCodePage[^>]*>UTF-8</activeCodePage>' ||
    fail "$exe: the manifest does not ask for the UTF-8 code page"
}

for exe in "$@"; do
  check_icon "$exe"
  check_version "$exe"
done

[ $failures -eq 0 ] && echo "icon and version resources: all checks passed"
exit $((failures > 0))
