// How the harness waits for the frames the server reports: a wait on a
// server that has gone ends there, since nothing more can come, rather
// than polling the lost connection until its time is up.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>

#include "frames.h"
#include "server.h"

namespace {

TEST(Frames, AWaitEndsOnceTheServerHasGone)
{
    harness::Server server;
    Display *display = server.display();
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 64, 64, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    harness::Frames frames(server, window);
    frames.mark();

    server.crash();
    // A day: a wait that went on polling would outlast the test's own
    // timeout, and fail it there.
    EXPECT_FALSE(frames.waitNext(std::chrono::hours(24)));
}

} // namespace
