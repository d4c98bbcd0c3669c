// A big-endian X server on a little-endian machine.

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "kinds.h"
#include "x_server.h"

namespace harness {

namespace {

// s390x's own Xvfb, a big-endian X server, run by qemu-user from the private
// root s390x's viewer is built against, which scripts/test makes with that
// viewer: ORVEX_BIG_ENDIAN_QEMU names the emulator, ORVEX_BIG_ENDIAN_ROOT the root.
struct BigEndianServer {
    std::string qemu, root;
};

BigEndianServer bigEndianServer()
{
    const char *qemu = std::getenv("ORVEX_BIG_ENDIAN_QEMU");
    const char *root = std::getenv("ORVEX_BIG_ENDIAN_ROOT");
    return {qemu ? qemu : "", root ? root : ""};
}

std::string missingBigEndianServer()
{
    const BigEndianServer server = bigEndianServer();
    if (server.qemu.empty() || server.root.empty() ||
        !std::filesystem::exists(server.root + "/usr/bin/Xvfb"))
        return "no big-endian X server: s390x's Xvfb comes in the root scripts/test makes for the "
               "s390x viewer (scripts/test -L s390x), named by ORVEX_BIG_ENDIAN_QEMU and "
               "ORVEX_BIG_ENDIAN_ROOT (ctest sets both)";
    return "";
}

// The server runs its keymap compiler as a command of this machine's, at
// the path it was built with (/usr/bin/xkbcomp). That one must be s390x's
// too, since the keymap it writes is in its own byte order and the server
// reads it in the server's: so the server runs in a mount namespace of its
// own, where that path is a script that runs the root's compiler under the
// same emulator.
StartedDisplay startBigEndianXvfb(const std::filesystem::path &dir, int width, int height,
                                  int depth)
{
    if (const std::string missing = missingBigEndianServer(); !missing.empty())
        throw std::runtime_error(missing);
    const BigEndianServer server = bigEndianServer();
    const std::filesystem::path compiler = dir / "xkbcomp";
    std::ofstream(compiler) << "#!/bin/sh\nexec '" << server.qemu << "' -L '" << server.root
                            << "' '" << server.root << "/usr/bin/xkbcomp' \"$@\"\n";
    std::filesystem::permissions(compiler, std::filesystem::perms::owner_all);
    std::vector<std::string> argv = {"unshare", "--mount"};
    if (geteuid() != 0)
        argv.emplace_back("--map-root-user"); // a namespace of one's own, where one may mount
    argv.insert(argv.end(), {"sh", "-c", "mount --bind \"$0\" /usr/bin/xkbcomp && exec \"$@\"",
                             compiler.string(), server.qemu, "-L", server.root,
                             server.root + "/usr/bin/Xvfb"});
    const std::vector<std::string> options = xvfb(width, height, depth);
    argv.insert(argv.end(), options.begin() + 1, options.end());
    StartedDisplay started;
    started.name = startXServer(started.server, argv, {}, (dir / "server.log").string());
    return started;
}

} // namespace

// Where a little-endian viewer's pixels show reversed, and a big-endian
// one's as drawn (shownColour, image.h).
DisplayKindInfo bigEndianKind()
{
    return {.kind = DisplayKind::BigEndian,
            .name = "BigEndian",
            .what = "s390x's Xvfb under qemu-user: an X server of the other byte order",
            .start = startBigEndianXvfb,
            .benchmarked = false,
            .reportsFrames = false,
            .missing = missingBigEndianServer};
}

} // namespace harness
