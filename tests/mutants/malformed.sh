#!/usr/bin/env bash
# scripts/mutants reads the list of edits strictly: the project's list is
# well formed, and each way an entry can be malformed is refused with the
# line it starts on, so that no edit is cut short or dropped unseen.
# Usage: malformed.sh SOURCE
set -euo pipefail
source_dir="$1"
mutants="$source_dir/scripts/mutants"
"$mutants" --check "$source_dir/tests/mutants/edits.txt"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
refused() {
    local what="$1" text="$2" said="$3"
    printf '%s' "$text" >"$work/list.txt"
    if "$mutants" --check "$work/list.txt" >"$work/out.txt" 2>&1; then
        echo "a list with $what was taken as well formed" >&2
        exit 1
    fi
    grep -qF "$said" "$work/out.txt" || { cat "$work/out.txt"; echo "not refused for $what" >&2; exit 1; }
}
refused "a blank line inside an entry" \
    $'src/app/main.cpp @@ glutInit(&argc,\n\n    argv); @@ x\n' "list.txt:1: the entry ends before its second @@"
refused "a comment inside an entry" \
    $'src/app/main.cpp @@ glutInit(&argc,\n# note\n    argv); @@ x\n' "list.txt:1: the entry ends before its second @@"
refused "a note that is no reason" $'src/app/main.cpp @@ a @@ b @@ because\n' 'must say "equivalent: WHY"'
refused "a premise with no name" $'src/app/main.cpp @@ a @@ b @@ premise:\n' 'or "premise: NAME..."'
refused "a file not in the tree" $'src/app/nosuch.cpp @@ a @@ b\n' "no file src/app/nosuch.cpp"
refused "no text to change" $'src/app/main.cpp @@  @@ b\n' "no text to change"
refused "a line outside any entry" $'stray line\n' "a line outside any entry"
refused "a text found more than once" $'src/app/main.cpp @@ glut @@ x\n' "not in src/app/main.cpp exactly once"
refused "a text not in the file" $'src/app/main.cpp @@ no such text @@ x\n' "not in src/app/main.cpp exactly once"
echo "The list is well formed, and the nine malformed ones are refused."
