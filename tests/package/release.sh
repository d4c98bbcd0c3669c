#!/usr/bin/env bash
# Makes a release of the source as it stands, on this machine as it is
# (--here; a root of another release is what scripts/release does by
# default, shown by hand for each release), and checks it as a downloader
# would: scripts/verify-release passes on it as made, having rebuilt and
# compared both zips (the Windows one and the web one), fails once one byte
# of a package (amd64 or arm64) or of either zip changes, and fails when a
# package and its checksum are both replaced by another's, naming the file
# each time.
# Usage: release.sh SOURCE
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A commit of the tree as it stands, uncommitted work included, made in a
# scratch repository, since a release is made from a commit.
(cd "$source_dir" && source scripts/lib/copy-tree.sh && copy_tree --without-git "$work/source")
export GIT_AUTHOR_DATE=@1781395200 GIT_COMMITTER_DATE=@1781395200
git -C "$work/source" init -q
git -C "$work/source" add -A
git -C "$work/source" -c user.name=Tester -c user.email=tester@example.org commit -qm snapshot

"$work/source/scripts/release" --here "$work/dist" >"$work/release.log" 2>&1 ||
    { cat "$work/release.log"; echo "the release failed" >&2; exit 1; }
deb="$(basename "$(echo "$work"/dist/*_amd64.deb)")"
arm64="$(basename "$(echo "$work"/dist/*_arm64.deb)")"
[ -f "$work/dist/$deb" ] && [ -f "$work/dist/$arm64" ] ||
    { ls "$work/dist"; echo "the release does not hold the amd64 and arm64 packages" >&2; exit 1; }
[ "$(cat "$work/dist/SOURCE_DATE_EPOCH")" = 1781395200 ] ||
    { echo "the release does not record the commit's time" >&2; exit 1; }
tar -xzOf "$work"/dist/orvex-*.tar.gz --wildcards '*/SOURCE_DATE_EPOCH' | grep -qx 1781395200 ||
    { echo "the tarball does not record the commit's time" >&2; exit 1; }

release="$(. /etc/os-release && echo "$VERSION_CODENAME")"
grep -q "^Debian-Release: $release " "$work"/dist/orvex-*.buildinfo &&
    grep -qx " g++ (= $(dpkg-query -W -f='${Version}' g++))," "$work"/dist/orvex-*.buildinfo &&
    grep -qx " emscripten (= $(dpkg-query -W -f='${Version}' emscripten))," "$work"/dist/orvex-*.buildinfo ||
    { cat "$work"/dist/orvex-*.buildinfo; echo "the release does not record Debian $release and its compilers" >&2; exit 1; }

verify() {
    "$work/source/scripts/verify-release" --here "$1" >"$work/verify.log" 2>&1
}
expect_refused() {
    local what="$1" folder="$2" name="${3:-$deb}"
    if verify "$folder"; then
        cat "$work/verify.log"
        echo "verify-release passed $what" >&2
        exit 1
    fi
    grep -q "$name" "$work/verify.log" ||
        { cat "$work/verify.log"; echo "verify-release did not name $name" >&2; exit 1; }
}
# Changes the last byte of a file.
alter() {
    local size
    size="$(stat -c %s "$1")"
    cp "$1" "$1.was"
    printf '\x01' | dd of="$1" bs=1 seek=$((size - 1)) conv=notrunc status=none
    cmp -s "$1.was" "$1" && { echo "the byte did not change" >&2; exit 1; }
    rm "$1.was"
}

verify "$work/dist" || { cat "$work/verify.log"; echo "a fresh release does not verify" >&2; exit 1; }

zip="$(basename "$(echo "$work"/dist/*-windows-x86_64.zip)")"
[ -f "$work/dist/$zip" ] || { echo "the release holds no Windows zip" >&2; exit 1; }
unzip -Z1 "$work/dist/$zip" | tr '\n' ' ' | grep -qx 'orvex.exe README.txt LICENSE FREEGLUT-COPYING.txt ' ||
    { unzip -Z1 "$work/dist/$zip"; echo "the zip does not hold its four files in order" >&2; exit 1; }

web="$(basename "$(echo "$work"/dist/*-web.zip)")"
[ -f "$work/dist/$web" ] || { echo "the release holds no web zip" >&2; exit 1; }
unzip -Z1 "$work/dist/$web" | tr '\n' ' ' | grep -qx 'orvex.html ' ||
    { unzip -Z1 "$work/dist/$web"; echo "the web zip does not hold the page alone" >&2; exit 1; }
grep -q "^[0-9a-f]\{64\}  $web\$" "$work/dist/SHA256SUMS" ||
    { cat "$work/dist/SHA256SUMS"; echo "SHA256SUMS does not list $web" >&2; exit 1; }
# Both zips were rebuilt and compared by the verification above.
for archive in "$zip" "$web"; do
    grep -q "^$archive built from .* is the published file" "$work/verify.log" ||
        { cat "$work/verify.log"; echo "verify-release did not rebuild and compare $archive" >&2; exit 1; }
done

# One byte of each zip changed.
for archive in "$zip" "$web"; do
    rm -rf "$work/altered-zip"
    cp -r "$work/dist" "$work/altered-zip"
    alter "$work/altered-zip/$archive"
    expect_refused "a zip with one byte changed" "$work/altered-zip" "$archive"
done

# One byte of a package changed.
for package in "$deb" "$arm64"; do
    rm -rf "$work/altered"
    cp -r "$work/dist" "$work/altered"
    alter "$work/altered/$package"
    expect_refused "a package with one byte changed" "$work/altered" "$package"

    # The package and its checksum both replaced: only the rebuild can tell.
    sum="$(sha256sum "$work/altered/$package" | cut -d' ' -f1)"
    sed -i "s/^[0-9a-f]*  $package\$/$sum  $package/" "$work/altered/SHA256SUMS"
    expect_refused "a package not built from the tarball" "$work/altered" "$package"
    grep -q "differs from the published one" "$work/verify.log" ||
        { cat "$work/verify.log"; echo "the rebuild of $package was not compared" >&2; exit 1; }
done
echo "verify-release passes the release and refuses the six altered ones."
