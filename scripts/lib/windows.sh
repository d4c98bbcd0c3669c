# Sourced where the Windows viewer is built: freeglut for Windows, built
# static from Debian's source with the MinGW-w64 cross compiler, which the
# windows preset builds against.

source "$(dirname "${BASH_SOURCE[0]}")/debian-archives.sh"

# freeglut's source for Windows: the version Debian 12 ships, named with
# its release so that every host fetches the same bytes (cmake/freeglut.sha256).
freeglut_release=bookworm
freeglut_version=3.4.0-1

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
