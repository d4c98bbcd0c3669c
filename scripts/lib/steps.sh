# Sourced by the project's commands: step, which ends a script at the first
# step that fails and names it, and the refusals a script makes before its
# first step (a build folder CMake cannot reuse, a viewer chosen from
# outside the suite), each saying what to do.

# step NAME COMMAND...: runs one step of a script; when it fails, says which
# and ends the script with its status, so nothing after it runs.
step() {
    local name="$1" status=0
    shift
    "$@" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAILED at step: $name (status $status)" >&2
        exit "$status"
    fi
}

# refuse_moved_builds: CMake cannot reuse a build folder that was moved or
# copied to another path (its cache names the old one), and says so only
# in words about caches. Names each such folder under build/ and what to do.
refuse_moved_builds() {
    local cache made moved=0
    for cache in build/*/CMakeCache.txt; do
        [ -f "$cache" ] || continue
        made="$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$cache")"
        if [ -n "$made" ] && [ "$made" != "$PWD/$(dirname "$cache")" ]; then
            echo "$(dirname "$cache") was made at $made, and CMake cannot use it here." >&2
            moved=1
        fi
    done
    if [ "$moved" -ne 0 ]; then
        echo "Remove those folders (rm -rf build/NAME), or all of build/, and run this again;" >&2
        echo "the build remakes them." >&2
        exit 1
    fi
}

# refuse_chosen_viewer: the suite drives the viewers it builds itself; an
# exported ORVEX_BINARY or ORVEX_LAUNCHER would make it drive another, and
# the sanitized suite an unsanitized viewer, without a word.
refuse_chosen_viewer() {
    local name
    for name in ORVEX_BINARY ORVEX_LAUNCHER ORVEX_QEMU ORVEX_QEMU_ROOT ORVEX_QEMU_CPU ORVEX_WINE_PREFIX ORVEX_CHROOT; do
        if [ -n "${!name:-}" ]; then
            echo "$name is set (${!name}): the suite runs the viewers it builds." >&2
            echo "Unset it (unset $name), or run one test program by hand with it." >&2
            exit 2
        fi
    done
}
