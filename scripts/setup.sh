# Sourced by the project's commands: installs the Debian packages a purpose
# needs, when any is missing. `ensure_packages viewer tour` installs what
# building and running the viewer and its headless tour need, and no more.

declare -A purpose_packages=(
    # Building and running the viewer.
    [viewer]="build-essential cmake pkg-config freeglut3-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri"
    # The harness that drives it on a virtual display, for the tour.
    [tour]="xvfb libx11-dev libxtst-dev libpng-dev"
    # The tests: unit, end-to-end on every kind of display, package.
    [test]="libgtest-dev libgmock-dev valgrind procps dpkg-dev file desktop-file-utils groff
            lintian appstream git
            openbox weston xwayland tigervnc-standalone-server xserver-xephyr libvncserver-dev"
    # The benchmark.
    [bench]="libbenchmark-dev"
    # A release.
    [release]="dpkg-dev git"
)

ensure_packages() {
    local wanted=() missing=() purpose package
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

    local install="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        DEBIAN_FRONTEND=noninteractive bash -c "$install"
    elif command -v sudo >/dev/null 2>&1; then
        sudo env DEBIAN_FRONTEND=noninteractive bash -c "$install"
    else
        echo "Missing packages, and no way to install them here. As root, run:" >&2
        echo "  $install" >&2
        exit 1
    fi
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
