#!/usr/bin/env bash
# Installs the build into a private DESTDIR, builds the Debian package from it, and checks what a
# user gets: the files, the man page, the desktop entry, the completion, the copyright file and
# changelog, and the package itself, which lintian passes without an error or a warning.
set -u
build=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" >"$tmp/out" 2>&1 || { fail "$what"; cat "$tmp/out"; }; }

root=$tmp/root
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install"
for f in bin/ringscan share/man/man1/ringscan.1.gz share/applications/ringscan.desktop \
         share/icons/hicolor/scalable/apps/ringscan.svg share/bash-completion/completions/ringscan \
         share/doc/ringscan/copyright share/doc/ringscan/changelog.gz; do
  [ -f "$root/usr/$f" ] || fail "installed tree lacks $f"
done
[ "$(env -u DISPLAY "$root/usr/bin/ringscan" --version)" = "ringscan 1.0.0" ] ||
  fail "installed binary does not run"

# The man page is installed compressed; its text is what groff reads below.
check "man page is gzip data" gzip -t "$root/usr/share/man/man1/ringscan.1.gz"
man=$tmp/ringscan.1
gzip -dc "$root/usr/share/man/man1/ringscan.1.gz" >"$man"
cmp -s "$man" "$src/data/ringscan.1" || fail "installed man page is not data/ringscan.1"
check "man page renders without warnings" groff -man -ww -z "$man"
warnings=$(groff -man -ww -z "$man" 2>&1)
[ -z "$warnings" ] || fail "groff warnings: $warnings"

# Every option that --help prints is documented as an option in the man page.
rendered=$(groff -man -Tascii -P-cbou "$man" 2>/dev/null)
help_opts=$(env -u DISPLAY "$build/ringscan" --help |
  grep -oE '(^|[ /])--?[a-z][a-z-]*' | sed 's/^[ \/]*//' | sort -u)
[ -n "$help_opts" ] || fail "--help printed no options"
for opt in $help_opts; do
  grep -qE -- "(^|[ ,])$opt([ =,]|$)" <<<"$rendered" || fail "man page lacks $opt"
done

check "desktop entry validates" desktop-file-validate "$root/usr/share/applications/ringscan.desktop"
grep -qx 'Exec=ringscan --window --follow --prio both' "$root/usr/share/applications/ringscan.desktop" ||
  fail "desktop entry does not start the live window"
# A task bar matches the running window to the entry by the window's WM_CLASS class.
grep -qx 'StartupWMClass=Ringscan' "$root/usr/share/applications/ringscan.desktop" ||
  fail "desktop entry does not name the window's class"

# The copyright file is the MIT LICENSE; the changelog's newest entry is this version, and its
# maintainer is the package's.
cmp -s "$root/usr/share/doc/ringscan/copyright" "$src/LICENSE" || fail "copyright is not LICENSE"
grep -q '^MIT License$' "$src/LICENSE" || fail "LICENSE is not the MIT licence"
gzip -dc "$root/usr/share/doc/ringscan/changelog.gz" >"$tmp/changelog"
[ "$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)" = 1.0.0 ] ||
  fail "changelog's newest version is not 1.0.0"
changelog_maintainer=$(dpkg-parsechangelog -l "$tmp/changelog" -S Maintainer)

complete_word() {
  bash -c 'source "$1"; COMP_WORDS=(ringscan "$2" "$3"); COMP_CWORD=2; _ringscan;
           printf "%s\n" "${COMPREPLY[@]}"' _ "$root/usr/share/bash-completion/completions/ringscan" "$1" "$2"
}
[ "$(complete_word --theme n)" = nord ] || fail "--theme n does not complete to nord"
[ "$(complete_word --level w)" = warn ] || fail "--level w does not complete to warn"
[ "$(complete_word --logic s)" = selftest ] || fail "--logic s does not complete to selftest"
[ "$(complete_word --render-mode p)" = prerender ] || fail "--render-mode p does not complete"
[ "$(complete_word --color n)" = never ] || fail "--color n does not complete to never"
[ "$(complete_word --prio b)" = both ] || fail "--prio b does not complete to both"

(cd "$build" && cpack -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1) || { fail "cpack"; cat "$tmp/cpack.log"; }
deb=$(ls "$tmp"/pkg/*.deb 2>/dev/null | head -n 1)
if [ -n "$deb" ]; then
  [ "$(dpkg-deb -f "$deb" Package)" = ringscan ] || fail "package name"
  [ "$(dpkg-deb -f "$deb" Version)" = 1.0.0 ] || fail "package version"
  dpkg-deb -f "$deb" Depends | grep -q libx11-6 || fail "package does not depend on libx11-6"
  [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "package has no description"
  listing=$(dpkg-deb -c "$deb")
  [ "$(dpkg-deb -f "$deb" Maintainer)" = "$changelog_maintainer" ] ||
    fail "package maintainer is not the changelog's"
  for f in ./usr/bin/ringscan ./usr/share/man/man1/ringscan.1.gz \
           ./usr/share/applications/ringscan.desktop ./usr/share/doc/ringscan/copyright \
           ./usr/share/doc/ringscan/changelog.gz \
           ./usr/share/bash-completion/completions/ringscan; do
    grep -q " $f\$" <<<"$listing" || fail "package lacks $f"
  done
  dpkg-deb -x "$deb" "$tmp/x"
  [ "$(env -u DISPLAY "$tmp/x/usr/bin/ringscan" --version)" = "ringscan 1.0.0" ] ||
    fail "binary from the package does not run"
  # The lintian that scripts/install-deps.sh installs with the test set.
  if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" >"$tmp/lintian" 2>&1 ||
      { fail "lintian reports errors or warnings"; cat "$tmp/lintian"; }
  else
    fail "lintian is not installed (scripts/install-deps.sh test installs it)"
  fi
else
  fail "no .deb was built"
fi

[ $failures -eq 0 ] && echo "packaging: all checks passed"
exit $((failures > 0))
