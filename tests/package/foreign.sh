#!/usr/bin/env bash
# The package built for another architecture, as a user there gets it: it
# says it is for that architecture, its dependencies were computed (from
# that architecture's libraries: dpkg-shlibdeps reads no other for its
# program), and its viewer, unpacked, shows the right first frame and
# follows a drag when the end-to-end tests run it through the launcher the
# environment names (qemu-user).
# Usage: foreign.sh DIR ARCH E2E_TESTS
set -euo pipefail
dir="$1" arch="$2" e2e="$3"
debs=("$dir"/orvex_*_"$arch".deb)
if [ ! -f "${debs[0]}" ]; then
    echo "no orvex_*_$arch.deb in $dir: the test that builds it failed or did not run" >&2
    exit 1
fi
deb="${debs[0]}"

said="$(dpkg-deb -f "$deb" Architecture)"
[ "$said" = "$arch" ] || { echo "$(basename "$deb") says Architecture: $said" >&2; exit 1; }

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
grep -q 'libglut' <<<"$depends" || { echo "the package does not depend on freeglut" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
ORVEX_BINARY="$work/usr/bin/orvex" "$e2e" \
    --gtest_filter='Window.FirstFrameShowsTheTurnedCubeOnPureBlue:Drag/Drags.TraceAndPictureFollowTheGesture/LeftOrbits'
