#!/usr/bin/env bash
# The amd64 package as a user installs it: apt installs it, with everything
# it depends on, into a fresh root of this machine's Debian release (made
# with mmdebstrap from the archives this machine's apt sources name), and
# the viewer installed there shows the first frame and follows a drag, run
# in that root (chroot) on the test's own X server. Needs root, as chroot
# does; skipped otherwise.
# Usage: installs.sh SOURCE DIR E2E_TESTS
set -euo pipefail
source_dir="$1" dir="$2" e2e="$3"
[ "$(id -u)" -eq 0 ] || { echo "not root: the package cannot be installed in a root here (skipped)"; exit 77; }
debs=("$(cd "$dir" && pwd)"/orvex_*_amd64.deb)
[ -f "${debs[0]}" ] || { echo "no orvex_*_amd64.deb in $dir: the test that builds it failed or did not run" >&2; exit 1; }
source "$source_dir/scripts/lib/debian-archives.sh"
release="$(. /etc/os-release && echo "$VERSION_CODENAME")"
mapfile -t lines < <(debian_sources "$release")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "Installing $(basename "${debs[0]}") with apt in a fresh Debian $release root..."
deb="$(basename "${debs[0]}")"
# The package is copied in and installed there by the root's own apt, as a
# user's "apt install ./orvex_....deb" does.
mmdebstrap --variant=apt --customize-hook="copy-in ${debs[0]} /tmp" \
    --customize-hook="chroot \"\$1\" apt-get install -y --no-install-recommends /tmp/$deb" \
    --customize-hook="rm \"\$1/tmp/$deb\"" "$release" "$work/root" "${lines[@]}" \
    >"$work/mmdebstrap.log" 2>&1 ||
    { archive_lacks "$work/mmdebstrap.log"; tail -20 "$work/mmdebstrap.log" >&2; echo "apt did not install the package" >&2; exit 1; }
chroot "$work/root" dpkg-query -W -f='${Status} ${Version}\n' orvex | grep -q '^install ok installed ' ||
    { echo "the root does not hold the package installed" >&2; exit 1; }
ORVEX_LAUNCHER=chroot ORVEX_CHROOT="$work/root" ORVEX_BINARY=/usr/bin/orvex "$e2e" \
    --gtest_filter='Window.FirstFrameShowsTheTurnedCubeOnPureBlue:Drag/Drags.TraceAndPictureFollowTheGesture/LeftOrbits'
