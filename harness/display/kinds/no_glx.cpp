// An Xvfb without GLX, where the viewer finds no OpenGL.

#include "kinds.h"
#include "x_server.h"

namespace harness {

namespace {

// Takes the shared Xvfb command line and adds the arguments that switch GLX off, so screen size,
// depth and display choice stay the same as for the plain kinds. The server's log also supplies
// the error text if the start fails.
StartedDisplay startXvfbWithoutGlx(const std::filesystem::path &dir, int width, int height,
                                   int depth)
{
    std::vector<std::string> argv = xvfb(width, height, depth);
    argv.insert(argv.end(), {"-extension", "GLX"});
    StartedDisplay started;
    started.name = startXServer(started.server, argv, {}, (dir / "server.log").string());
    return started;
}

} // namespace

DisplayKindInfo noGlxKind()
{
    return {.kind = DisplayKind::NoGlx,
            .name = "NoGlx",
            .what = "Xvfb without the GLX extension: no OpenGL at all",
            .start = startXvfbWithoutGlx,
            .benchmarked = false,
            .openGl = false};
}

} // namespace harness
