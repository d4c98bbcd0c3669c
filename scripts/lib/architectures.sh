# Sourced by the scripts that build for other architectures: the readers of
# cmake/architectures.txt, the one table of them, which CMake reads too.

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
