// Requests to the window manager, and the viewer started under one.

#include "manager.h"

// Sends client messages to the root window, where the window manager listens, and starts the
// viewer that the fixture's tests direct them at.
void askManager(Display *display, Window window, const char *request, std::array<long, 4> data)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, request, False);
    event.xclient.format = 32;
    for (size_t i = 0; i < data.size(); ++i)
        event.xclient.data.l[i] = data[i];
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Flushes the request and waits until the X server has processed it, which does not mean that
    // the manager has acted on it yet.
    XSync(display, False);
}

void askManagerToClose(Display *display, Window window)
{
    askManager(display, window, "_NET_CLOSE_WINDOW", {CurrentTime, 2});
}

void WindowManager::startViewer(const std::vector<std::string> &args)
{
    run.emplace(RunningOptions{args, harness::DisplayKind::WindowManager});
    // A failure returns from this function only, leaving display and window unset; the calling
    // test goes on unless it checks for it.
    ASSERT_TRUE(run->shown);
    display = run->server.display();
    window = run->viewer.window();
}
