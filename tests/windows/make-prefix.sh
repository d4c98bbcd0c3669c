#!/bin/sh
# Makes the Wine prefix that the Windows viewer's tests start from, once per
# test run: each start then links a prefix of its own to this one. Ends the
# prefix's wineserver and removes the folder it kept in /tmp, so that
# nothing of Wine's runs on between tests. Wine runs without TMPDIR, which
# Debian 13's Wine cannot take (docs/wine-10-faults.md).
# Usage: make-prefix.sh FOLDER   (a folder of the build tree, made anew)
set -eu
prefix="$1"
command -v wine >/dev/null || { echo "no wine: run scripts/lib/packages.sh's ensure_packages windows" >&2; exit 1; }
rm -rf "$prefix"
mkdir -p "$prefix"
# Under orvex-leftovers, the server folder Wine will name for this prefix
# (by its device and inode), so that the run judges its own.
[ -z "${ORVEX_WINE_SERVERS:-}" ] ||
    printf 'server-%x-%x\n' $(stat -c '%d %i' "$prefix") >>"$ORVEX_WINE_SERVERS"
echo "Making the Wine prefix $prefix ..."
# No display: the prefix needs none, and a test never uses the user's own.
env -u DISPLAY -u TMPDIR WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    wineboot --init
env -u TMPDIR WINEPREFIX="$prefix" wineserver -w
server="$(cat "$prefix/wineserver" 2>/dev/null || true)"
case "$server" in
wine-*/*) ;;
wine-*) rm -rf "/tmp/$server" ;;
esac
rm -f "$prefix/wineserver"
test -f "$prefix/system.reg" || { echo "wineboot made no prefix in $prefix" >&2; exit 1; }
