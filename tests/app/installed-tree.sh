#!/bin/sh
# Installs the build into a temporary prefix and checks what is there: the
# program finds its delivered project directory in the prefix, the manual
# page and completion are installed; then the Debian package holds the same
# files and declares its dependencies.
#   installed-tree.sh BUILD_DIR
set -eu
build="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "installed-tree: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
for f in bin/corvane bin/corvane-samplegen share/man/man1/corvane.1 \
         share/bash-completion/completions/corvane share/doc/corvane/README.md \
         share/doc/corvane/command-line.md 'share/corvane/project/CORV&APP.FSL'; do
  [ -e "$tmp/prefix/$f" ] || fail "$f is not installed"
done
grep -q 'CORVANE REPLACE-METHOD' "$tmp/prefix/share/man/man1/corvane.1" || fail "the manual page lacks replace-method"

# The installed program lays out a project from the prefix's files, not the
# source tree's: a form only the prefix has comes along.
cp "$tmp/prefix/share/corvane/project/TIP\$BOOK.FSL" "$tmp/prefix/share/corvane/project/ONLYHERE.FSL"
CORVANE_ALIASES="$tmp/aliases.ini" "$tmp/prefix/bin/corvane" install "$tmp/ws" >/dev/null
[ -f "$tmp/ws/ONLYHERE.FSL" ] || fail "corvane install did not take the prefix's delivered files"
rm "$tmp/prefix/share/corvane/project/ONLYHERE.FSL"

(cd "$build" && cpack -G DEB -B "$tmp/package" >/dev/null) || fail "cpack failed"
deb=$(ls "$tmp"/package/corvane_*.deb)
dpkg-deb -f "$deb" Depends | grep -q 'libsqlite3-0' || fail "the package does not declare libsqlite3-0"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the package does not declare libqt6widgets6"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./usr/||' | grep -v -e '/$' -e '^$' -e '^\.$' | sort >"$tmp/in-package"
(cd "$tmp/prefix" && find . -type f | sed 's|^\./||' | sort) >"$tmp/in-prefix"
diff "$tmp/in-prefix" "$tmp/in-package" || fail "the package's files are not the installed ones"
echo "installed tree and package: ok"
