#!/usr/bin/env bash
# orvex-leftovers, which every suite runs under: it passes on the command's
# status when nothing is left, and fails, naming it, when a process, a
# temporary file or folder is left behind; what it reports it also ends or
# removes, but for a Wine server's folder in /tmp, which it only names.
# Usage: leftovers.sh ORVEX_LEFTOVERS
set -euo pipefail
leftovers="$1"
work="$(mktemp -d)"
lock=""
trap 'wine="$(cat "$work/wine" 2>/dev/null || true)"; rm -rf "$work" ${wine:+"$wine"} ${lock:+"$lock"}' EXIT

expect() {
    local status="$1" said="$2" got=0
    shift 2
    "$leftovers" "$@" >"$work/out" 2>&1 || got=$?
    [ "$got" -eq "$status" ] || { cat "$work/out"; echo "$*: status $got, not $status" >&2; exit 1; }
    [ -z "$said" ] || grep -qF -- "$said" "$work/out" || { cat "$work/out"; echo "$*: did not say \"$said\"" >&2; exit 1; }
}
expect 3 "" sh -c 'exit 3'
expect 1 "processes left behind by sh" sh -c 'sleep 300 & echo $! >"$0"' "$work/pid"
if kill -0 "$(cat "$work/pid")" 2>/dev/null; then
    echo "the process left behind still runs" >&2
    exit 1
fi
expect 1 "temporary files left behind by sh" sh -c 'mktemp -d >"$0"' "$work/folder"
if [ -e "$(cat "$work/folder")" ]; then
    echo "the folder left behind is still there" >&2
    exit 1
fi
# An X server's lock file, naming a process that is gone, as a server
# killed outright leaves it: reported and removed. A display no one uses.
display=900
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
lock="/tmp/.X$display-lock"
expect 1 "an X lock file left with no server: $lock" \
    sh -c 'sleep 600 & pid=$!; kill $pid; wait $pid; printf "%10d\n" $pid >"$0"' "$lock"
if [ -e "$lock" ]; then
    echo "the lock file left behind is still there" >&2
    exit 1
fi
# A Wine server's folder, which Wine keeps in /tmp, for a prefix the run
# recorded: reported, and left to whoever owns it (this test removes its
# own). One of another Wine on the machine is not the run's to judge.
expect 1 "a Wine server's folder made during the run is left" \
    sh -c 'd="$(mktemp -d /tmp/wine-XXXXXX)" && echo "$d" >"$0" && mkdir "$d/server-1-2" &&
           echo server-1-2 >>"$ORVEX_WINE_SERVERS"' "$work/wine"
rm -rf "$(cat "$work/wine")"
expect 0 "" sh -c 'd="$(mktemp -d /tmp/wine-XXXXXX)" && echo "$d" >"$0" && mkdir "$d/server-1-2"' \
    "$work/wine"
echo "orvex-leftovers passes a clean command's status on and reports and ends what one leaves."
