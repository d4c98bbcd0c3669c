// A VNC server's display, which remote users see and drive over RFB.

#include "kinds.h"
#include "x_server.h"

namespace harness {

std::string vncSocketIn(const std::filesystem::path &dir)
{
    return (dir / "vnc.socket").string();
}

namespace {

StartedDisplay startXvnc(const std::filesystem::path &dir, int width, int height, int depth)
{
    // No TCP at all: viewers reach it only through a socket only we may open.
    StartedDisplay started;
    started.name =
        startXServer(started.server,
                     {"Xvnc", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-geometry",
                      sizeText(width, height), "-depth", std::to_string(depth), "-rfbport", "-1", "-rfbunixpath",
                      vncSocketIn(dir), "-rfbunixmode", "0600", "-SecurityTypes", "None"},
                     {}, (dir / "server.log").string());
    return started;
}

} // namespace

DisplayKindInfo vncKind()
{
    return {.kind = DisplayKind::Vnc,
            .name = "Vnc",
            .what = "TigerVNC's Xvnc, its RFB clients on a Unix socket",
            .start = startXvnc};
}

} // namespace harness
