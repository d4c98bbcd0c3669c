#!/usr/bin/env bash
# When packages are missing and the user is not root, ensure_packages
# (scripts/lib/packages.sh) installs them through sudo where sudo can be
# used, and otherwise, whatever the reason, prints the one command to run
# as root. Here with stand-ins for id, dpkg-query, sudo and apt-get, so
# that nothing is installed and no real sudo is asked.
# Usage: packages.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# stand_in NAME BODY: a command on the stand-ins' PATH.
stand_in() {
    printf '#!/bin/bash\n%s\n' "$2" >"$work/bin/$1"
    chmod +x "$work/bin/$1"
}
stand_in id 'echo 1000'
stand_in dpkg-query 'exit 1'
stand_in apt-get 'echo "apt-get $*" >>"$STAND_INS_LOG"'

failed=0
# How each sudo answers, and what the user should be told.
while IFS='|' read -r what sudo expect; do
    stand_in sudo "$sudo"
    : >"$work/log"
    status=0
    out="$(PATH="$work/bin:$PATH" STAND_INS_LOG="$work/log" bash -c \
        "source '$source_dir/scripts/lib/packages.sh' && ensure_packages bench" </dev/null 2>&1)" ||
        status=$?
    case "$expect" in
    installs)
        if [ "$status" -ne 0 ] || ! grep -q "apt-get install" "$work/log"; then
            echo "FAIL: $what: not installed through sudo (status $status): $out" >&2
            failed=1
        fi ;;
    command)
        if [ "$status" -eq 0 ] || ! grep -q "As root, run:" <<<"$out" ||
            ! grep -q "apt-get install -y --no-install-recommends libbenchmark-dev" <<<"$out"; then
            echo "FAIL: $what: the command to run as root was not given (status $status): $out" >&2
            failed=1
        fi ;;
    esac
done <<'EOF_CASES'
sudo that needs no password|[ "$1" = -n ] && shift; [ "$1" = true ] && exit 0; shift 2; exec "$@"|installs
a user not in sudoers|echo "Sorry, user test is not allowed to execute true as root." >&2; exit 1|command
no terminal for the password|echo "sudo: a terminal is required to read the password" >&2; exit 1|command
EOF_CASES
[ "$failed" -eq 0 ] || { echo "ensure_packages does not say what to run as root (scripts/lib/packages.sh)." >&2; exit 1; }
echo "Without root, the packages come through sudo where it works, and otherwise the command is given."
