#!/usr/bin/env bash
# What scripts/run --web serves, and how it stops (scripts/lib/serve-page):
# the page's own files and nothing else, from no address but the one it
# prints, and for no Host but that one; every way of stopping it ends the
# server too, and a server that dies or cannot start is said to have.
# Usage: page_server.sh SOURCE_DIR
set -euo pipefail
serve="$1/scripts/lib/serve-page"
work="$(mktemp -d)"
# Anything a start would leave in its temporary folder is seen here.
export TMPDIR="$work"
started=() servers=()
# Each start and its server ended, and waited for, before the test ends.
cleanup() {
    local pid
    for pid in "${started[@]}" "${servers[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    for pid in "${servers[@]}"; do
        ended "$pid" || echo "a page server did not end: $pid" >&2
    done
    wait
    rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# A folder as the web build leaves it: the page among other files, and a
# link to a file outside it.
page="$work/web"
mkdir -p "$page/CMakeFiles"
echo '<!doctype html><title>Orvex</title>' >"$page/orvex.html"
echo 'CMAKE_HOME_DIRECTORY:INTERNAL=/somewhere' >"$page/CMakeCache.txt"
echo 'secret' >"$work/secret"
ln -s "$work/secret" "$page/linked"

# start NAME [FOLDER]: serves FOLDER (the page's by default) in the
# background, its output in $work/NAME.out; sets $pid and, once it has said
# where it serves, $port and $server (its server's pid). Bounded by what
# the script says: its address, or its end.
start() {
    local name="$1" folder="${2:-$page}" line
    # setsid: a process group of its own, as a terminal's job has, so that
    # a signal to the script reaches only what this test means it to.
    setsid "$serve" "$folder" >"$work/$name.out" 2>&1 </dev/null &
    pid=$!
    started+=("$pid")
    port="" server=""
    for _ in $(seq 600); do
        line="$(grep -m1 -o 'http://127.0.0.1:[0-9]*/' "$work/$name.out" || true)"
        if [ -n "$line" ]; then
            port="${line#http://127.0.0.1:}" port="${port%/}"
            server="$(cat "/proc/$pid/task/$pid/children" 2>/dev/null | tr -d ' ')"
            servers+=("$server")
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    fail "$name: said nothing of an address in a minute"
}

# status PATH [HOST]: the HTTP status of a GET of PATH, with that Host.
status() {
    curl -s -o /dev/null -w '%{http_code}' -H "Host: ${2:-127.0.0.1:$port}" \
        "http://127.0.0.1:$port$1"
}

# ended PID: waits for PID to end (or be left to be reaped), a minute at
# most; whether it did.
ended() {
    for _ in $(seq 600); do
        [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null || echo gone)" = Z ] && return 0
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# finished: waits for the script to end, a minute at most, and sets $code
# to its status; 0 had it not ended.
finished() {
    code=0
    ended "$pid" || { fail "$1: the script goes on"; return 0; }
    wait "$pid" || code=$?
}

start serving
[ -n "$port" ] || fail "the server did not start: $(cat "$work/serving.out")"
while read -r path host want what; do
    got="$(status "$path" "${host/-/127.0.0.1:$port}")"
    [ "$got" = "$want" ] || fail "$what: $path for Host $host gave $got, not $want"
done <<EOF
/orvex.html - 200 the page
/orvex.html?frames - 200 the page with a query
/ - 302 the root, sent to the page rather than listed
/CMakeCache.txt - 404 a build file
/CMakeFiles/ - 404 a build folder
/linked - 404 a link out of the folder
/../secret - 404 a path out of the folder
/orvex.html evil.example 421 a foreign Host, as DNS rebinding gives
/orvex.html localhost:$port 421 another name than the address printed
EOF
[ "$(curl -s -H "Host: 127.0.0.1:$port" "http://127.0.0.1:$port/")" = "" ] ||
    fail "the root gave a body, where it should only send to the page"
# No other address of the machine reaches it: another loopback address, and
# each address of its own.
for address in 127.0.0.2 $(hostname -I 2>/dev/null || true); do
    if curl -s -o /dev/null --connect-timeout 5 "http://$address:$port/orvex.html"; then
        fail "reached through $address"
    fi
done
if [ "$(id -u)" -eq 0 ]; then
    [ "$(stat -c %U "/proc/$server")" = nobody ] || fail "run as root, the server stays root"
    [ "$(readlink "/proc/$server/root")" != / ] || fail "run as root, the server can see every file"
fi

# Each way of stopping it ends the server.
for signal in INT TERM HUP; do
    start "$signal"
    kill "-$signal" "$pid"
    finished "SIG$signal"
    [ "$code" -ne 0 ] || fail "SIG$signal: the script said it succeeded"
    ended "$server" || fail "SIG$signal: the server goes on"
    grep -q "Stopped the page server" "$work/$signal.out" || fail "SIG$signal: not said"
done
# Its parent's end, however it ends: the server follows.
start killed
kill -KILL "$pid"
ended "$server" || fail "the script killed, its server goes on serving"
# A server that dies is said to have, and the script fails.
start dies
kill -KILL "$server"
finished "a server that died"
[ "$code" -ne 0 ] || fail "a server that died ended the script with status 0"
grep -q "stopped by itself" "$work/dies.out" || fail "a server that died was not said to have"
# One that cannot start says why in its own words: a link in place of the
# page's own file.
mkdir "$work/linked-page"
ln -s "$page/orvex.html" "$work/linked-page/orvex.html"
start unstarted "$work/linked-page"
finished "a server that could not start"
[ "$code" -ne 0 ] || fail "a server that could not start ended the script with status 0"
grep -q "cannot read .*orvex.html.*symbolic link" "$work/unstarted.out" ||
    fail "a server that could not start did not say why: $(cat "$work/unstarted.out")"
leftovers="$(find "$work" -mindepth 1 -maxdepth 1 -name 'tmp.*')"
[ -z "$leftovers" ] || fail "the starts left temporary folders: $leftovers"

if [ "$failed" -ne 0 ]; then
    echo "The page server serves or stops otherwise than it should (scripts/lib/page-server.py, scripts/lib/serve-page)." >&2
    exit 1
fi
echo "The page server serves the page's own files alone, and stops with its script."
