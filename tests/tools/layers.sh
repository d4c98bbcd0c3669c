#!/usr/bin/env bash
# No quoted include leaves its folder upward: a `..` in an include would
# let a harness layer reach the one above it (harness/CMakeLists.txt puts
# each layer's folder on the include path only of what links it), and
# anywhere else it ties a file to where it happens to sit. Inside the
# harness, an include with a folder in it names a folder below the file's
# own, so that no layer names another's folder either.
# Usage: layers.sh SOURCE_DIR
set -euo pipefail
cd "$1"
failed=0
while IFS=: read -r file line include; do
    path="${include#*\"}" path="${path%%\"*}"
    if [[ "/$path/" == */../* ]]; then
        echo "$file:$line includes \"$path\", which leaves its folder upward"
        failed=1
    elif [[ "$file" == harness/*/* && "$path" == */* && ! -e "$(dirname "$file")/$path" ]]; then
        echo "$file:$line includes \"$path\", which is not below its own folder"
        failed=1
    fi
done < <(git grep --untracked -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -- \
    '*.c' '*.cpp' '*.h' '*.hpp' '*.inc')
[ "$failed" -eq 0 ] ||
    echo "Include a lower layer's header by its name alone (its folder is on the include path of what links it), or move the code to the layer it needs." >&2
exit "$failed"
