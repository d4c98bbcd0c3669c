# Sourced where the project's files are copied elsewhere to be built or
# edited there (a Debian root, the mutants' copy, the package tests): copy_tree.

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
