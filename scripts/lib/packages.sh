# Sourced by the project's commands: installs the Debian packages a purpose
# needs, when any is missing. `ensure_packages viewer tour` installs what
# building and running the viewer and its headless tour need, and no more.

declare -A purpose_packages=(
    # Building and running the viewer.
    [viewer]="build-essential cmake pkg-config freeglut3-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri"
    # The harness that drives it on a virtual display, for the tour; JSON
    # for the browsers' remote controls.
    [tour]="xvfb libx11-dev libxtst-dev libxdamage-dev libpng-dev nlohmann-json3-dev"
    # The tests: unit, end-to-end on every kind of display, package; the
    # browsers' pinned font, which the tools label checks with fontconfig.
    [test]="libgtest-dev libgmock-dev valgrind procps dpkg-dev file desktop-file-utils groff
            lintian appstream git curl python3
            openbox fontconfig fonts-dejavu-core weston xwayland tigervnc-standalone-server xserver-xephyr libvncserver-dev
            mmdebstrap"
    # The benchmark, and what draws the web page's steps of its start.
    [bench]="libbenchmark-dev gnuplot-nox"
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
    # The web build: Emscripten (Debian's, whose system libraries come
    # prebuilt with it); python3 to serve the page on this machine
    # (scripts/run --web); zip for the release's archive.
    [web]="emscripten python3 zip"
    # The browsers the web page's tests open it in, and the benchmark
    # measures it in (scripts/bench --web): Chromium, Firefox ESR and
    # WebKitGTK, whose package brings its MiniBrowser (the same name on
    # Debian 12 and 13); the one font the harness has them draw the page's
    # text in (harness/run/launchers/browser.h); WebKit's WebDriver, curl
    # and ss, to ask it for touch (tests/web/webkit_driver_touch.sh).
    [browsers]="chromium firefox-esr libwebkit2gtk-4.1-0 fonts-dejavu-core
                webkit2gtk-driver curl iproute2"
)

# sudo_can_install: whether sudo lets this user run a command as root: at
# once, or with the password where there is a terminal to ask it on. Not
# where the user is not in sudoers, or there is no terminal for the
# password: what sudo says goes to standard error, and the caller says
# what to run as root instead.
sudo_can_install() {
    sudo -n true 2>/dev/null && return 0
    [ -t 0 ] && sudo -v
}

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
    elif command -v sudo >/dev/null 2>&1 && sudo_can_install; then
        echo "Installing with sudo: ${missing[*]}"
        sudo env DEBIAN_FRONTEND=noninteractive bash -c "$install"
    else
        echo "Missing packages, and no way to install them here (not root, and no sudo that" \
            "can be used). As root, run:" >&2
        echo "  $install" >&2
        exit 1
    fi
}
