# Sourced by the project's commands: installs the Debian packages the build,
# the tests and the virtual display need, when any is missing.

packages=(
    build-essential cmake pkg-config dpkg-dev file procps
    freeglut3-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri
    xvfb libx11-dev libxtst-dev libpng-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    desktop-file-utils groff
)

ensure_packages() {
    local wanted=("${packages[@]}" "$@") missing=() package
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
