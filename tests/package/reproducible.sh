#!/usr/bin/env bash
# Builds the Debian package, or the web zip, twice, from two copies of the
# source in two folders, one after the other, and fails unless the two are
# the same bytes. Leaves the package (or zip) in OUT for the tests that look
# inside it. PRESET is the package preset, package (the machine's own
# architecture) unless another is given, such as package-arm64; web builds
# the web zip as a release does (build_web_zip, scripts/lib/release.sh).
# Usage: reproducible.sh SOURCE OUT [PRESET]
set -euo pipefail
source_dir="$1" out="$2" preset="${3:-package}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The time of the commit, as a release takes it; any fixed time will do where
# the source is not a git checkout.
epoch="$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || echo 1781395200)"

# build: what the preset makes, from the copy here, in build/PRESET.
kind=deb
[ "$preset" != web ] || kind=zip
build() {
    if [ "$kind" = zip ]; then
        source scripts/lib/release.sh && build_web_zip "$PWD/build/web/orvex-web.zip"
    else
        cmake --preset "$preset" && cmake --build --preset "$preset" -j"$(nproc)" &&
            cpack --preset "$preset"
    fi
}

for copy in first second; do
    (cd "$source_dir" && source scripts/lib/copy-tree.sh && copy_tree --without-git "$work/$copy")
    if ! (cd "$work/$copy" && export SOURCE_DATE_EPOCH="$epoch" && build) >"$work/$copy.log" 2>&1; then
        cat "$work/$copy.log"
        echo "the $copy $preset build failed" >&2
        exit 1
    fi
    # Apart in time as well as in place.
    sleep 1
done

first="$(echo "$work/first/build/$preset"/*.$kind)"
second="$(echo "$work/second/build/$preset"/*.$kind)"
sha256sum "$first" "$second"
if ! cmp -s "$first" "$second"; then
    echo "two builds of the same source gave different files ($preset)" >&2
    if [ "$kind" = zip ]; then
        diff <(unzip -ZlT "$first" | tail -n +2) <(unzip -ZlT "$second" | tail -n +2) || true
    else
        diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") || true
    fi
    exit 1
fi
rm -rf "$out"
mkdir -p "$out"
cp "$first" "$out/"
