# Sourced where a command runs in, or a viewer is built against, a root made
# with mmdebstrap from the archives the machine's apt sources name: a root
# of a Debian release to run a command in (the suite, a release's build),
# and a private root of an architecture's libraries, where multiarch cannot
# install them beside the machine's own.

source "$(dirname "${BASH_SOURCE[0]}")/packages.sh"
source "$(dirname "${BASH_SOURCE[0]}")/debian-archives.sh"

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
# is big-endian: harness/display/kinds/big_endian.cpp). Unpacked, not installed, with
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
