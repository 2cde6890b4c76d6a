#!/usr/bin/env bash
# Installs what building and testing ringscan needs on Debian 12, but only the packages that are
# missing, so a ready machine starts at once. "build" is enough for `make run`; "test" adds the X
# server, input tools, the Windows cross compilers and Wine that the tests use.
set -euo pipefail

# librsvg2-bin (rsvg-convert) and icoutils (icotool) make the window icon from data/ringscan.svg.
want_build=(cmake make g++ pkg-config libx11-dev nlohmann-json3-dev librsvg2-bin icoutils
            libsystemd-dev libpcre2-dev)
want_test=(libgtest-dev libgmock-dev libpng-dev zlib1g-dev xvfb xfonts-base xdotool x11-utils x11-apps
           g++-mingw-w64-x86-64 wine wine64 clang libclang-rt-14-dev llvm clang-tidy cppcheck
           groff desktop-file-utils dpkg-dev file python3 zip unzip xclip openbox wmctrl lintian
           clang-format systemd-journal-remote)

case "${1:-build}" in
  build) want=("${want_build[@]}") ;;
  test)  want=("${want_build[@]}" "${want_test[@]}") ;;
  *) echo "usage: $0 [build|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]}" >&2
  echo "run as root, or install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
