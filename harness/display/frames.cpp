// The frames a viewer puts on its window, as the server reports them.

#include "frames.h"

#include <poll.h>

#include <stdexcept>

namespace harness {

namespace {

// Xlib's own handler for a lost connection ends the process. This one
// returns, and then each connection's exit handler decides: Xlib's default
// still ends the process, while a Frames connection is only marked lost.
int leaveItToTheConnection(Display *)
{
    return 0;
}

} // namespace

Frames::Frames(const Server &server, Window window)
{
    display_ = XOpenDisplay(server.name().c_str());
    if (!display_)
        throw std::runtime_error("cannot connect to " + server.name() + " to watch frames");
    int error = 0;
    if (!XDamageQueryExtension(display_, &damageEvent_, &error)) {
        XCloseDisplay(display_);
        throw std::runtime_error(server.name() + " has no DAMAGE extension to report frames");
    }
    // A server that dies under a test ends this connection, not the test.
    XSetIOErrorHandler(leaveItToTheConnection);
    XSetIOErrorExitHandler(display_, [](Display *, void *lost) { *static_cast<bool *>(lost) = true; },
                           &lost_);
    // Every rectangle a drawing damages, each report ending with `more` unset.
    damage_ = XDamageCreate(display_, window, XDamageReportRawRectangles);
    XSync(display_, False);
}

Frames::~Frames()
{
    // Closing frees the damage object with the connection; destroying it
    // first would be an error once the window has gone, as it has by now.
    XCloseDisplay(display_);
}

void Frames::take()
{
    if (lost_)
        return;
    XSync(display_, False);
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == damageEvent_ + XDamageNotify &&
            !reinterpret_cast<const XDamageNotifyEvent &>(event).more)
            ++frames_;
    }
}

void Frames::mark()
{
    take();
    frames_ = 0;
}

int Frames::sinceMark()
{
    take();
    return frames_;
}

bool Frames::waitNext(milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        take();
        if (frames_ > 0)
            return true;
        // A lost connection polls as ready at once: nothing more can come.
        if (lost_)
            return false;
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd ready{ConnectionNumber(display_), POLLIN, 0};
        poll(&ready, 1, static_cast<int>(left.count()));
    }
}

} // namespace harness
