# Sourced where a release's files are built or checked: the Debian packages,
# the Windows zip and the web zip, built from the source here, and the
# .buildinfo that records the environment they were built in, written, read
# and compared with the machine's.

source "$(dirname "${BASH_SOURCE[0]}")/packages.sh"
source "$(dirname "${BASH_SOURCE[0]}")/windows.sh"
source "$(dirname "${BASH_SOURCE[0]}")/page.sh"

# The packages a release is built with, as ensure_packages purposes.
release_purposes=(viewer release windows web package-arm64)

# build_deb PRESET: builds the Debian package a package preset makes
# (package, or package-arm64 for arm64) from the source here, with the time
# SOURCE_DATE_EPOCH gives; prints the package's path. Quiet unless it fails.
build_deb() {
    local preset="$1" log="$PWD/build/$1.log"
    : "${SOURCE_DATE_EPOCH:?set SOURCE_DATE_EPOCH to the commit time}"
    mkdir -p build
    echo "Building the Debian package ($preset)..." >&2
    (cmake --preset "$preset" && cmake --build --preset "$preset" -j"$(nproc)" &&
        cpack --preset "$preset") >"$log" 2>&1 ||
        { tail -30 "$log" >&2; echo "the $preset package did not build; the log is $log" >&2; return 1; }
    local debs=("$PWD/build/$preset"/*.deb)
    [ -f "${debs[0]}" ] || { echo "the $preset build made no package" >&2; return 1; }
    echo "${debs[0]}"
}

# store_zip ZIP FOLDER FILE...: stores the FILEs of FOLDER in ZIP, in the
# order given, each with the time SOURCE_DATE_EPOCH gives and the mode it
# has, so that the same files give the same bytes.
store_zip() {
    local zip="$1" folder="$2" file
    shift 2
    for file in "$@"; do
        [ -f "$folder/$file" ] || { echo "no $file to store in $(basename "$zip")" >&2; return 1; }
        touch -d "@$SOURCE_DATE_EPOCH" "$folder/$file"
    done
    rm -f "$zip"
    # zip, not cmake -E tar --format=zip, whose entries keep each file's other
    # times whatever --mtime says (tried: touching a file changes the zip).
    # -X: no owner or extra time fields; times stored as UTC.
    (cd "$folder" && TZ=UTC zip -X -q -9 "$zip" "$@")
}

# build_windows_zip ZIP: builds orvex.exe from the source here with the
# windows preset and stores it in ZIP with the licences and the note for
# Windows users, in a fixed order, each file with the time SOURCE_DATE_EPOCH
# gives and fixed permissions, so that the same source gives the same bytes.
build_windows_zip() {
    local zip="$1" staging="$PWD/build/windows-zip"
    : "${SOURCE_DATE_EPOCH:?set SOURCE_DATE_EPOCH to the commit time}"
    ensure_windows_freeglut || return 1
    echo "Building orvex.exe for Windows..."
    (cmake --preset windows && cmake --build --preset windows -j"$(nproc)") \
        >build/windows.log 2>&1 ||
        { tail -30 build/windows.log >&2; echo "the Windows build failed; the log is build/windows.log" >&2; return 1; }
    rm -rf "$staging"
    cmake --install build/windows --prefix "$staging" >/dev/null || return 1
    local files=(orvex.exe README.txt LICENSE FREEGLUT-COPYING.txt) file
    for file in "${files[@]}"; do
        [ -f "$staging/$file" ] || { echo "the Windows build installed no $file" >&2; return 1; }
        chmod 644 "$staging/$file"
    done
    chmod 755 "$staging/orvex.exe"
    store_zip "$zip" "$staging" "${files[@]}"
}

# build_web_zip ZIP: builds the page (page_files: orvex.html, its program
# and the WebAssembly inside it) from the source here with the web preset,
# and stores it in ZIP as store_zip does, readable by all, so that the same
# source gives the same bytes.
build_web_zip() {
    local zip="$1" staging="$PWD/build/web-zip" file
    : "${SOURCE_DATE_EPOCH:?set SOURCE_DATE_EPOCH to the commit time}"
    mkdir -p build
    echo "Building the viewer for the web with Emscripten..."
    (cmake --preset web && cmake --build --preset web -j"$(nproc)") >build/web.log 2>&1 ||
        { tail -30 build/web.log >&2; echo "the web build failed; the log is build/web.log" >&2; return 1; }
    rm -rf "$staging"
    mkdir -p "$staging"
    for file in "${page_files[@]}"; do
        [ -f "build/web/$file" ] || { echo "the web build made no $file" >&2; return 1; }
        install -m 644 "build/web/$file" "$staging/$file"
    done
    store_zip "$zip" "$staging" "${page_files[@]}"
}

# write_buildinfo FILE VERSION: records the environment a release is built
# in, as Debian's .buildinfo does: the Debian release, and the version of
# every package installed (compilers, libraries and tools alike).
write_buildinfo() {
    local file="$1" version="$2"
    {
        echo "Format: 1.0"
        echo "Source: orvex"
        echo "Version: $version"
        echo "Debian-Release: $(. /etc/os-release && echo "$VERSION_CODENAME") ($(cat /etc/debian_version))"
        echo "Build-Architecture: $(dpkg --print-architecture)"
        echo "Installed-Build-Depends:"
        dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package} (= ${Version})\n' |
            awk '$1 == "ii" { $1 = ""; print }' | sort | sed '$!s/$/,/'
    } >"$file"
}

# buildinfo_release FILE: the Debian release (codename) a .buildinfo records.
buildinfo_release() {
    sed -n 's/^Debian-Release: \([a-z]*\).*/\1/p' "$1"
}

# match_buildinfo FILE install|compare: with install, installs here, where
# the archive serves them, the versions FILE records of the packages whose
# version here differs; then names every package that still differs.
# Status 0 when none does.
match_buildinfo() {
    local file="$1" how="$2" recorded here wanted=() left=() name version installed
    recorded="$(sed -n 's/^ \([^ ]*\) (= \([^)]*\)),\?$/\1 \2/p' "$file")"
    here="$(dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package} ${Version}\n' | awk '$1 == "ii" { print $2, $3 }')"
    while read -r name version; do
        installed="$(awk -v n="$name" '$1 == n { print $2 }' <<<"$here")"
        [ "$installed" = "$version" ] || wanted+=("$name=$version")
    done <<<"$recorded"
    if [ ${#wanted[@]} -gt 0 ] && [ "$how" = install ]; then
        echo "Installing the recorded versions of ${#wanted[@]} packages that differ here..."
        # One at a time: the archive may no longer serve some.
        for name in "${wanted[@]}"; do
            DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends --allow-downgrades \
                "$name" >/dev/null 2>&1 || true
        done
        here="$(dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package} ${Version}\n' | awk '$1 == "ii" { print $2, $3 }')"
    fi
    while read -r name version; do
        installed="$(awk -v n="$name" '$1 == n { print $2 }' <<<"$here")"
        [ "$installed" = "$version" ] || left+=("$name: recorded $version, here ${installed:-not installed}")
    done <<<"$recorded"
    [ ${#left[@]} -eq 0 ] && return 0
    if [ "$how" = install ]; then
        echo "These packages differ from the release's record, and the archive serves no recorded version:" >&2
    else
        echo "These packages here differ from the release's record:" >&2
    fi
    printf '  %s\n' "${left[@]}" >&2
    return 1
}

# build_release FOLDER: from the source here, with SOURCE_DATE_EPOCH set,
# builds the release's files (the amd64 and arm64 packages, the Windows zip
# and the web zip) into FOLDER, and records the environment in
# FOLDER/orvex-VERSION.buildinfo.
build_release() {
    local folder="$1" version deb preset
    version="$(sed -nE 's/^project\(orvex VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)"
    : "${SOURCE_DATE_EPOCH:?set SOURCE_DATE_EPOCH to the commit time}"
    ensure_packages "${release_purposes[@]}" >&2
    umask 022
    for preset in package package-arm64; do
        deb="$(build_deb "$preset")" || { echo "the $preset package failed" >&2; return 1; }
        cp "$deb" "$folder/"
    done
    build_windows_zip "$folder/orvex-$version-windows-x86_64.zip" || return 1
    build_web_zip "$folder/orvex-$version-web.zip" || return 1
    write_buildinfo "$folder/orvex-$version.buildinfo" "$version"
}
