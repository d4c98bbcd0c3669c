// An X server that shows its screen in a window of another.

#include "kinds.h"
#include "x_server.h"

namespace harness {

namespace {

// Chains two servers: an Xvfb in started.host, then a Xephyr in started.server whose DISPLAY is
// the name the Xvfb reported. The order is fixed, since Xephyr must connect to its host as it
// starts.
StartedDisplay startXephyr(const std::filesystem::path &dir, int width, int height, int depth)
{
    StartedDisplay started;
    started.hostName =
        startXServer(started.host, xvfb(width, height, depth), {}, (dir / "host.log").string());
    try {
        started.name = startXServer(started.server,
                                    {"Xephyr", "-displayfd", "3", "-noreset", "-nolisten", "tcp",
                                     "-screen", sizeText(width, height)},
                                    {"DISPLAY=" + started.hostName}, (dir / "server.log").string());
    } catch (...) {
        // Unwinding alone would end the Xvfb with SIGKILL, through Child's destructor, and leave
        // its socket and lock file behind.
        stopServer(started.host);
        throw;
    }
    return started;
}

} // namespace

DisplayKindInfo nestedKind()
{
    return {.kind = DisplayKind::Nested,
            .name = "Nested",
            .what = "Xephyr showing its screen in a window of an Xvfb",
            .start = startXephyr,
            .hostCanDie = true};
}

} // namespace harness
