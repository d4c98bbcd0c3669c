// A root of its own, where a package installed the viewer.

#include <cstdlib>
#include <stdexcept>

#include "launchers.h"

namespace harness {

namespace {

// chroot: a viewer installed in a root of its own, as a user's package
// installs it, run there with that root's libraries (ORVEX_CHROOT names the
// root, ORVEX_BINARY the program's path inside it). It reaches the test's
// X server by the server's abstract socket, since the root has a /tmp of
// its own.
Launch inRoot(const std::filesystem::path &, const std::string &, WindowSize)
{
    const char *root = std::getenv("ORVEX_CHROOT");
    if (!root || !*root || !std::filesystem::is_directory(root))
        throw std::runtime_error("no root to run the viewer in: set ORVEX_CHROOT to one with the "
                                 "package installed (tests/package/installs.sh does this)");
    return {{"chroot", root}, {}};
}

} // namespace

Launcher chrootLauncher()
{
    return {.name = "chroot", .prepare = inRoot};
}

} // namespace harness
