#!/bin/sh
# Makes the Wine prefix that the Windows viewer's tests start from, once per
# test run: each start then links a prefix of its own to this one. Ends the
# prefix's wineserver and removes the folder it kept in TMPDIR, so that
# nothing of Wine's runs on between tests.
# Usage: make-prefix.sh FOLDER   (a folder of the build tree, made anew)
set -eu
prefix="$1"
command -v wine >/dev/null || { echo "no wine: run scripts/setup.sh's ensure_packages windows" >&2; exit 1; }
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
echo "Making the Wine prefix $prefix ..."
# No display: the prefix needs none, and a test never uses the user's own.
env -u DISPLAY WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    wineboot --init
WINEPREFIX="$prefix" wineserver -w
server="$(cat "$prefix/wineserver" 2>/dev/null || true)"
case "$server" in
wine-*) rm -rf "${TMPDIR:-/tmp}/$server" ;;
esac
rm -f "$prefix/wineserver"
test -f "$prefix/system.reg" || { echo "wineboot made no prefix in $prefix" >&2; exit 1; }
