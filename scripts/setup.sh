# Sourced by the project's commands: installs the Debian packages a purpose
# needs, when any is missing. `ensure_packages viewer tour` installs what
# building and running the viewer and its headless tour need, and no more.

declare -A purpose_packages=(
    # Building and running the viewer.
    [viewer]="build-essential cmake pkg-config freeglut3-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri"
    # The harness that drives it on a virtual display, for the tour.
    [tour]="xvfb libx11-dev libxtst-dev libxdamage-dev libpng-dev"
    # The tests: unit, end-to-end on every kind of display, package.
    [test]="libgtest-dev libgmock-dev valgrind procps dpkg-dev file desktop-file-utils groff
            lintian appstream git
            openbox fontconfig weston xwayland tigervnc-standalone-server xserver-xephyr libvncserver-dev
            mmdebstrap"
    # The benchmark.
    [bench]="libbenchmark-dev"
    # A release, and checking one (which needs no git).
    [release]="dpkg-dev git file"
    [verify]="dpkg-dev file"
    # The package for arm64: the cross compiler, and arm64's own freeglut
    # and Mesa beside the machine's (multiarch), whose dependencies it takes.
    [package-arm64]="g++-aarch64-linux-gnu freeglut3-dev:arm64 libglu1-mesa-dev:arm64 libgl-dev:arm64"
    # The mouse handlers' unit tests on Debian's other release architectures:
    # the cross compilers, and qemu-user to run what they build.
    [cross]="g++-aarch64-linux-gnu g++-arm-linux-gnueabi g++-arm-linux-gnueabihf g++-i686-linux-gnu
             g++-mips64el-linux-gnuabi64 g++-powerpc64le-linux-gnu g++-s390x-linux-gnu
             qemu-user-static"
    # The viewer for arm64 and i386, built against each one's own freeglut
    # and Mesa, installed beside the machine's own (multiarch).
    [foreign-arm64]="g++-aarch64-linux-gnu qemu-user-static
                     freeglut3-dev:arm64 libglu1-mesa-dev:arm64 libgl-dev:arm64 libgl1-mesa-dri:arm64"
    [foreign-i386]="g++-i686-linux-gnu qemu-user-static
                    freeglut3-dev:i386 libglu1-mesa-dev:i386 libgl-dev:i386 libgl1-mesa-dri:i386"
    # s390x's: the cross compiler, and a private root of its libraries.
    [foreign-s390x]="g++-s390x-linux-gnu qemu-user-static mmdebstrap"
    # A CPU and disk load beside a command, for tests run as CI may meet them.
    [load]="stress-ng util-linux"
    # A root of another Debian release, to run the suite or a release in.
    [debian-root]="mmdebstrap debian-archive-keyring mount"
    # The Windows build: the cross compiler, freeglut's Debian source, and
    # Wine to run the result; zip for the release's archive.
    [windows]="g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 dpkg-dev wine wine64 zip"
)

ensure_packages() {
    local wanted=() missing=() packages=() purpose package
    for purpose in "$@"; do
        [ -n "${purpose_packages[$purpose]+set}" ] || { echo "unknown purpose: $purpose" >&2; return 1; }
        read -r -a packages <<<"$(echo ${purpose_packages[$purpose]})"
        wanted+=("${packages[@]}")
    done
    for package in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    # Packages of another architecture need dpkg to know it first.
    local arches="" arch
    for package in "${missing[@]}"; do
        arch="${package##*:}"
        [ "$arch" != "$package" ] || continue
        dpkg --print-foreign-architectures | grep -qx "$arch" || arches+="dpkg --add-architecture $arch && "
    done
    local install="${arches}apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        DEBIAN_FRONTEND=noninteractive bash -c "$install"
    elif command -v sudo >/dev/null 2>&1; then
        echo "Installing with sudo: ${missing[*]}"
        sudo env DEBIAN_FRONTEND=noninteractive bash -c "$install"
    else
        echo "Missing packages, and no way to install them here. As root, run:" >&2
        echo "  $install" >&2
        exit 1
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
    for name in ORVEX_BINARY ORVEX_LAUNCHER ORVEX_QEMU ORVEX_QEMU_ROOT ORVEX_WINE_PREFIX ORVEX_CHROOT; do
        if [ -n "${!name:-}" ]; then
            echo "$name is set (${!name}): the suite runs the viewers it builds." >&2
            echo "Unset it (unset $name), or run one test program by hand with it." >&2
            exit 2
        fi
    done
}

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

# debian_archives: "URI SUITE COMPONENT" for each Debian archive the
# machine's apt sources name, as apt reports where it finds the C library.
debian_archives() {
    apt-cache policy libc6 2>/dev/null |
        awk '$1 ~ /^[0-9]+$/ && $2 ~ /^[a-z]+:\/\// { split($3, s, "/"); print $2, s[1], s[2] }' |
        sort -u
}

# Debian's archive key, which every list made here names: apt checks each
# index it reads against it, whatever the machine trusts besides.
debian_keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# debian_sources RELEASE [deb|deb-src]: the lines of a sources.list for
# RELEASE (a codename: bookworm, trixie), its updates and its security
# suite, from the archives the machine's apt sources name. The security
# suite is taken so that what is fetched is what a user of RELEASE has.
debian_sources() {
    local release="$1" type="${2:-deb}" main security host
    host="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    main="$(debian_archives | awk -v s="$host" '$2 == s && $3 == "main" { print $1; exit }')"
    security="$(debian_archives | awk -v s="$host-security" '$2 == s && $3 == "main" { print $1; exit }')"
    if [ -z "$main" ]; then
        echo "apt names no Debian archive for $host's main component: add Debian's archive to" >&2
        echo "/etc/apt/sources.list, run apt-get update, and try again." >&2
        return 1
    fi
    echo "$type [signed-by=$debian_keyring] $main $release main"
    echo "$type [signed-by=$debian_keyring] $main $release-updates main"
    [ -z "$security" ] || echo "$type [signed-by=$debian_keyring] $security $release-security main"
}

# archive_lacks LOG: says which packages the archive did not serve, as apt
# logged them, and what to do; for a download that failed.
archive_lacks() {
    local log="$1" missing
    missing="$({ grep -oE '(Failed to fetch|Err:[0-9]+) [^ ]+( [^ ]+)*' "$log" || true; } |
        { grep -oE '[^/ ]+\.(deb|dsc|tar\.[a-z]+)|[0-9]{3} +[A-Za-z ]+' || true; } | sort -u | tr '\n' ' ')"
    [ -z "$missing" ] || echo "The archive did not serve: $missing" >&2
    { grep -E "^E: " "$log" || true; } | sort -u | head -5 >&2
    echo "The archive may be updating or may have dropped these versions: try again later, or" >&2
    echo "see the log, $log." >&2
}

# freeglut's source for Windows: the version Debian 12 ships, named with
# its release so that every host fetches the same bytes (cmake/freeglut.sha256).
freeglut_release=bookworm
freeglut_version=3.4.0-1

# fetch_debian_source PACKAGE VERSION RELEASE FOLDER: downloads a Debian
# source package of RELEASE with apt's own client, through a source list of
# its own (the system's configuration is never touched), checks every file
# against the SHA-256 that cmake/PACKAGE.sha256 keeps, and unpacks it,
# patches applied, in FOLDER/source.
fetch_debian_source() {
    local package="$1" version="$2" release="$3" folder="$4"
    local sums="$PWD/cmake/$package.sha256" apt="$folder/apt"
    [ -f "$sums" ] || { echo "no $sums: the source's checksums are kept there" >&2; return 1; }
    mkdir -p "$folder/download" "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts"
    debian_sources "$release" deb-src >"$apt/sources.list" || return 1
    local options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
                   -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
    # As root, apt would hand the download to its _apt user, who cannot
    # write here; the keyring vouches for the index, the checksums below for
    # what arrives.
    [ "$(id -u)" -ne 0 ] || options+=(-o APT::Sandbox::User=root)
    echo "Reading $release's source index ($(cut -d' ' -f3 "$apt/sources.list" | sort -u | tr '\n' ' '))..."
    apt-get "${options[@]}" update >"$apt/update.log" 2>&1 && ! grep -q '^[WE]:' "$apt/update.log" ||
        { cat "$apt/update.log" >&2; echo "apt-get update failed for the private source list $apt/sources.list" >&2; return 1; }
    echo "Downloading the Debian source of $package $version ($release)..."
    (cd "$folder/download" && apt-get "${options[@]}" source --download-only "$package=$version") \
        >"$apt/source.log" 2>&1 ||
        { archive_lacks "$apt/source.log"; echo "apt-get source $package=$version failed" >&2; return 1; }
    (cd "$folder/download" && sha256sum --quiet --strict -c "$sums") ||
        { echo "$package's source differs from cmake/$package.sha256: not using it" >&2; return 1; }
    rm -rf "$folder/source"
    dpkg-source --no-check -x "$folder/download/${package}_${version}.dsc" "$folder/source" >/dev/null
}

# ensure_windows_freeglut: freeglut built static for Windows with the cross
# compiler, installed in build/deps/windows-x86_64, where the windows preset
# looks. Built once; again only when its checksums change. It is built as
# "glut", with GL/glut.h, since that is the header the viewer includes.
ensure_windows_freeglut() {
    local deps="$PWD/build/deps/windows-x86_64" work="$PWD/build/deps/freeglut"
    local stamp="$deps/freeglut.sha256"
    if cmp -s "$stamp" cmake/freeglut.sha256 && [ -f "$deps/include/GL/glut.h" ]; then
        return 0
    fi
    fetch_debian_source freeglut "$freeglut_version" "$freeglut_release" "$work" || return 1
    echo "Building freeglut for Windows (static, with the MinGW-w64 cross compiler)..."
    rm -rf "$deps" "$work/build"
    (
        cmake -S "$work/source" -B "$work/build" \
            -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
            -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON \
            -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_REPLACE_GLUT=ON -DCMAKE_C_FLAGS="-ffile-prefix-map=$work/source=freeglut" &&
            cmake --build "$work/build" -j"$(nproc)" &&
            cmake --install "$work/build"
    ) >"$work/build.log" 2>&1 ||
        { tail -30 "$work/build.log" >&2; echo "freeglut did not build for Windows; the log is $work/build.log" >&2; return 1; }
    install -m 644 "$work/source/COPYING" "$deps/freeglut-COPYING"
    cp cmake/freeglut.sha256 "$stamp"
}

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
        touch -d "@$SOURCE_DATE_EPOCH" "$staging/$file"
    done
    chmod 755 "$staging/orvex.exe"
    rm -f "$zip"
    # zip, not cmake -E tar --format=zip, whose entries keep each file's other
    # times whatever --mtime says (tried: touching a file changes the zip).
    # -X: no owner or extra time fields; times stored as UTC.
    (cd "$staging" && TZ=UTC zip -X -q -9 "$zip" "${files[@]}")
}

# architectures_with viewer|handlers: the architectures of
# cmake/architectures.txt that the whole viewer is built for, or all of
# them (the mouse handlers' unit tests).
architectures_with() {
    awk -v what="$1" '!/^#/ && NR > 1 && $1 != "arch" && (what == "handlers" || $4 != "-") { print $1 }' \
        cmake/architectures.txt
}

# architecture_root ARCH: the private root ARCH's viewer is built against,
# or nothing where its libraries are installed beside the machine's own.
architecture_root() {
    awk -v arch="$1" -v root="$PWD/build/deps/root-$1" '$1 == arch && $4 == "root" { print root }' \
        cmake/architectures.txt
}

# The release a private root's libraries come from, whatever the host's:
# Debian 12's, whose faults docs/big-endian-faults.md describes. Its main
# and updates suites only: this archive serves no s390x builds in the
# security suite (it answers 404 for them), and the viewer's libraries
# there are what a Debian 12 point release holds.
target_root_release=bookworm

# ensure_target_root ARCH: a private root of ARCH's freeglut, GLU and Mesa,
# for an architecture whose libraries cannot be installed beside the
# machine's own (multiarch refuses when the archive's security suite lacks
# the architecture's newer C library), and of its Xvfb, which the tests run
# under qemu-user as a display of the architecture's byte order (s390x's
# is big-endian: harness/server.cpp). Unpacked, not installed, with
# mmdebstrap, from the archive that the machine's apt sources name; in
# build/deps/root-ARCH, once. The packages it holds, with their versions,
# are listed in its .orvex-packages, as a .buildinfo lists them.
ensure_target_root() {
    local arch="$1" root="$PWD/build/deps/root-$1" release="$target_root_release"
    local libraries="freeglut3-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri xvfb"
    local made="$release: $libraries" lines=() log="$PWD/build/deps/root-$1.log"
    [ -f "$root/.orvex-root" ] && [ "$(cat "$root/.orvex-root")" = "$made" ] && return 0
    ensure_packages "foreign-$arch"
    mapfile -t lines < <(debian_sources "$release" | grep -v -- "-security ") &&
        [ ${#lines[@]} -gt 0 ] || return 1
    echo "Unpacking $arch's freeglut, GLU, Mesa and Xvfb of Debian $release into $root..."
    rm -rf "$root"
    mkdir -p "$(dirname "$root")"
    # Chrootless: only unpacked, so no chroot, and no root needed. The
    # downloaded packages are kept until their names are recorded.
    mmdebstrap --mode=chrootless --variant=extract --architectures="$arch" \
        --keyring="$debian_keyring" --skip=cleanup/apt/cache --include="${libraries// /,}" \
        "$release" "$root" "${lines[@]}" >"$log" 2>&1 ||
        { archive_lacks "$log"; echo "mmdebstrap could not unpack $arch's libraries (set aside the" >&2
          echo "architecture with a selection: scripts/test -L 'e2e|desktop|package|windows')" >&2; return 1; }
    [ -f "$root/usr/include/GL/freeglut.h" ] ||
        { echo "mmdebstrap left no freeglut in $root; the log is $log" >&2; return 1; }
    (cd "$root/var/cache/apt/archives" && ls -- *.deb) | sed 's/\.deb$//; s/_/ /g' |
        sort >"$root/.orvex-packages"
    rm -f "$root"/var/cache/apt/archives/*.deb
    echo "$made" >"$root/.orvex-root"
}

# ensure_debian_root RELEASE ROOT: a Debian root of RELEASE (a codename)
# in ROOT, made once with mmdebstrap from the archives the machine's apt
# sources name, each index checked against Debian's archive key. Its apt
# reads the same archives, so scripts run in it install what they need.
ensure_debian_root() {
    local release="$1" root="$2" lines=()
    [ "$(cat "$root/.orvex-release" 2>/dev/null)" = "$release" ] && return 0
    [ "$(id -u)" -eq 0 ] || { echo "a Debian root is made and entered as root: run this as root" >&2; return 1; }
    ensure_packages debian-root
    mapfile -t lines < <(debian_sources "$release") && [ ${#lines[@]} -gt 0 ] || return 1
    echo "Making a Debian $release root in $root with mmdebstrap (a few minutes)..."
    rm -rf "$root"
    mkdir -p "$(dirname "$root")"
    mmdebstrap --variant=apt --include=ca-certificates,debian-archive-keyring,sudo \
        "$release" "$root" "${lines[@]}" >"$root.log" 2>&1 ||
        { archive_lacks "$root.log"; echo "mmdebstrap could not make the $release root" >&2; return 1; }
    echo "$release" >"$root/.orvex-release"
}

# in_debian_root ROOT COMMAND...: runs COMMAND as root inside ROOT, with
# /proc, /dev, /dev/pts and /dev/shm mounted there for as long as it runs,
# and the environment of a fresh login (no DISPLAY, no TMPDIR of ours).
in_debian_root() {
    local root="$1" status=0 mounted=() target
    shift
    ensure_packages debian-root
    mount -t proc proc "$root/proc" && mounted=("$root/proc") || return 1
    for target in dev dev/pts dev/shm; do
        mount --bind "/$target" "$root/$target" || { status=1; break; }
        mounted=("$root/$target" "${mounted[@]}")
    done
    [ "$status" -ne 0 ] || chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        ORVEX_WARNINGS_AS_ERRORS="${ORVEX_WARNINGS_AS_ERRORS:-OFF}" "$@" || status=$?
    for target in "${mounted[@]}"; do
        umount -l "$target" || status=1
    done
    return "$status"
}

# copy_tree [--without-git] FOLDER: the project's files as they stand in
# the current folder, build outputs and releases left out (and the git
# history, with --without-git), into FOLDER (emptied first, but for its
# build/), each with a fresh time, so that nothing built from an earlier
# copy looks current where the file changed.
copy_tree() {
    local left_out=(--exclude=./build --exclude=./dist)
    [ "$1" != --without-git ] || { left_out+=(--exclude=./.git) && shift; }
    local folder="$1"
    mkdir -p "$folder"
    find "$folder" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
    tar "${left_out[@]}" -cf - . | tar -C "$folder" -xmf -
}

# The packages a release is built with, as ensure_packages purposes.
release_purposes=(viewer release windows package-arm64)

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
# builds the release's files (the amd64 and arm64 packages and the Windows
# zip) into FOLDER, and records the environment in FOLDER/orvex-VERSION.buildinfo.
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
    write_buildinfo "$folder/orvex-$version.buildinfo" "$version"
}

# in_release_root RELEASE ROOT FOLDER COMMAND: runs COMMAND (a shell
# command) in a root of the Debian release RELEASE at ROOT (made once), with
# FOLDER, a folder of this machine, at /release there.
in_release_root() {
    local release="$1" root="$2" folder="$3" command="$4" status=0
    ensure_packages debian-root
    ensure_debian_root "$release" "$root" || return 1
    rm -rf "$root/release"
    mkdir -p "$root/release"
    mount --bind "$folder" "$root/release" || return 1
    in_debian_root "$root" /bin/bash -c "cd /release && $command" || status=$?
    umount "$root/release" || status=1
    return "$status"
}
