// How the harness reads a VNC server's framebuffer: each picture shows the
// screen as it was when the picture was asked for, never an earlier one,
// since a test judges it as the frame just drawn.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <array>
#include <cstdint>

#include "server.h"
#include "vnc.h"
#include "x_windows.h"

namespace {

TEST(VncClient, EachFramebufferShowsWhatWasDrawnBeforeItWasAskedFor)
{
    harness::Server server(harness::DisplayKind::Vnc);
    Display *display = server.display();
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 64, 64, 0, 0, 0);
    XMapWindow(display, window);
    const GC gc = XCreateGC(display, window, 0, nullptr);
    XSync(display, False);
    harness::VncClient remote(server.vncSocket());
    const harness::Placement where = harness::placement(display, window);

    struct Fill {
        unsigned long pixel;
        std::uint8_t r, g, b;
    };
    // Each colour differs from the one before, so that a picture of the
    // screen before the last drawing shows.
    const Fill fills[] = {{0xff0000, 255, 0, 0}, {0x00ff00, 0, 255, 0},
                          {0x0000ff, 0, 0, 255}, {0xffffff, 255, 255, 255},
                          {0x000000, 0, 0, 0},   {0xff00ff, 255, 0, 255}};
    for (const Fill &fill : fills) {
        XSetForeground(display, gc, fill.pixel);
        XFillRectangle(display, window, gc, 0, 0, 64, 64);
        XSync(display, False);
        const harness::Capture shot = remote.framebuffer(where);
        const std::uint8_t *p = shot.image.at(32, 32);
        EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}),
                  (std::array<int, 3>{fill.r, fill.g, fill.b}))
            << "after filling the window with 0x" << std::hex << fill.pixel;
    }
    XFreeGC(display, gc);
}

} // namespace
