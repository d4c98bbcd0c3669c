// The kinds that are a plain Xvfb: bare, under a window manager, at 16
// bits, and with the viewer drawing through softpipe. Only their rows
// differ: Server starts the window manager, and the viewer's environment
// chooses softpipe.

#include "kinds.h"
#include "x_server.h"

namespace harness {

namespace {

StartedDisplay startXvfb(const std::filesystem::path &dir, int width, int height, int depth)
{
    StartedDisplay started;
    started.name = startXServer(started.server, xvfb(width, height, depth), {},
                                (dir / "server.log").string());
    return started;
}

} // namespace

DisplayKindInfo xvfbKind()
{
    return {.kind = DisplayKind::Xvfb,
            .name = "Xvfb",
            .what = "a bare virtual X server, no window manager",
            .start = startXvfb};
}

DisplayKindInfo windowManagerKind()
{
    return {.kind = DisplayKind::WindowManager,
            .name = "WindowManager",
            .what = "Xvfb with openbox, a real click-to-focus window manager",
            .start = startXvfb,
            .windowManager = true};
}

DisplayKindInfo depth16Kind()
{
    return {.kind = DisplayKind::Depth16,
            .name = "Depth16",
            .what = "Xvfb at 16 bits per pixel",
            .start = startXvfb,
            .depth = 16,
            .benchmarked = false};
}

DisplayKindInfo softpipeKind()
{
    return {.kind = DisplayKind::Softpipe,
            .name = "Softpipe",
            .what = "Xvfb, the viewer drawing with Mesa's softpipe rasteriser",
            .start = startXvfb,
            .benchmarked = false,
            .clientEnvironment = {"GALLIUM_DRIVER=softpipe"}};
}

} // namespace harness
