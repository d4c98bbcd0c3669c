#!/usr/bin/env bash
# Every path of the tree and every name() that README.md and HACKING.md
# put in backticks is there: a guide that names a file, a folder or a
# function the tree no longer has fails here, with the line that names it.
# A path counts when its first word starts in one of the tree's own
# folders or files (not build/, dist/ or the system's); a glob must match.
# Usage: docs.sh SOURCE_DIR
set -euo pipefail
cd "$1"
roots="$(git ls-files | sed 's|/.*||' | sort -u | tr '\n' ' ')"
failed=0
for doc in README.md HACKING.md; do
    while IFS=: read -r line span; do
        span="${span#\`}" span="${span%\`}"
        word="${span%% *}"
        if [[ "$word" =~ ^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*\(\)$ ]]; then
            name="${word%()}" name="${name##*::}"
            git grep -q -w -e "$name" -- src harness tests bench tour && continue
            echo "$doc:$line names $word, which no code of the tree defines or calls"
            failed=1
            continue
        fi
        case " $roots " in *" ${word%%/*} "*) ;; *) continue ;; esac
        # shellcheck disable=SC2086 # a glob in the guide is expanded here
        compgen -G "$word" >/dev/null && continue
        echo "$doc:$line names $word, which the tree does not have"
        failed=1
    done < <(grep -n -o '`[^`]*`' "$doc")
done
[ "$failed" -eq 0 ] || echo "Mend the guide, or the tree, so that each name is what it says." >&2
exit "$failed"
