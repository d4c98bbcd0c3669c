#!/bin/sh
# The AppStream metadata passes appstreamcli's strict validation, which fails
# on anything above pedantic. AppStream 1.0 (Debian 13) wants the developer
# named in <developer>, which replaced <developer_name>; AppStream 0.16
# (Debian 12) predates the tag and reports it, as an info, as unknown. On
# 0.16 that one report is expected and any other fails; on 1.0 nothing may
# be reported. Usage: metainfo.sh FILE
file="$1"
report="$(appstreamcli validate --no-net --strict "$file" 2>&1)"
status=$?
printf '%s\n' "$report"
case "$(appstreamcli --version | sed -n 's/^AppStream version: //p')" in
0.*)
    issues="$(printf '%s\n' "$report" | grep -E '^[EWIP]: ')"
    expected="$(printf '%s\n' "$issues" | grep -E '^I: [^:]+:[0-9]+: unknown-tag developer$')"
    if [ -n "$expected" ] && [ "$issues" = "$expected" ] && [ "$(printf '%s\n' "$issues" | wc -l)" -eq 1 ]; then
        echo "AppStream 0.16: only the <developer> tag it predates is reported, as expected."
        exit 0
    fi
    echo "AppStream 0.16 should report only 'unknown-tag developer'." >&2
    exit 1
    ;;
esac
exit "$status"
