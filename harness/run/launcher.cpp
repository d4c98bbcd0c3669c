// The table of ways to start a viewer, each way's entry in a file of its
// own (launchers/).

#include "launcher.h"

#include <cstdlib>
#include <stdexcept>

#include "launchers/launchers.h"

namespace harness {

// Holds one table of launchers and picks an entry by the name in ORVEX_LAUNCHER, read anew at each
// call of launcher(). The other functions derive byte order, time limits and platform ways from an
// entry.
bool reversesPixels(const Launcher &launcher, const std::string &binary, bool bigEndianServer)
{
    return !launcher.ways.composesInTheServersOrder && launcher.bigEndian(binary) != bigEndianServer;
}

const std::vector<Launcher> &launchers()
{
    // Built once and kept, so the references and pointers handed out stay valid; the native entry
    // must stay first, as launcher() falls back on front().
    static const std::vector<Launcher> all = {
        {.name = "native"}, wineLauncher(), chrootLauncher(), qemuLauncher(),
        chromiumLauncher(), firefoxLauncher(), webkitLauncher(),
    };
    return all;
}

std::chrono::milliseconds answerBound()
{
    return std::chrono::milliseconds(launcher().ways.slowStarts ? 30000 : 10000);
}

Platform platformOf(const Launcher &launcher, const std::string &binary)
{
    // A copy, so that what adjust() changes for one program does not stay in the shared table.
    Platform ways = launcher.ways;
    launcher.adjust(ways, binary);
    return ways;
}

const Launcher &launcher()
{
    const char *chosen = std::getenv("ORVEX_LAUNCHER");
    if (!chosen || !*chosen)
        return launchers().front();
    if (const Launcher *named = launcherNamed(chosen))
        return *named;
    throw std::runtime_error("ORVEX_LAUNCHER names no launcher: " + std::string(chosen));
}

const Launcher *launcherNamed(const std::string &name)
{
    for (const Launcher &entry : launchers())
        if (entry.name == name)
            return &entry;
    return nullptr;
}

} // namespace harness
