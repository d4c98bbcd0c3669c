#pragma once

// Reading what a display shows of a window, and waiting for a picture.

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>

#include "image.h"
#include "process.h"
#include "server.h"
#include "x_windows.h"

namespace harness {

// What the screen shows of the window, whose program's pixels the screen
// shows `reversed` or not (shownColour). With a band, only rows [top, top +
// rows) of the window are read: a quick look for a change. Where the root
// window shows the screen the pixels come from it; on a rootless display
// (XWayland) from the window itself.
Capture capture(const Server &server, Window window, bool reversed, int top = 0, int rows = -1);

// The same cut out of a whole screen's picture, as a remote framebuffer gives it.
Capture cutOut(const Image &screen, const Placement &where);

// Polls the pictures `grab` returns until the test holds or the time runs
// out; returns the last one either way.
Capture waitForPicture(const std::function<Capture()> &grab,
                       const std::function<bool(const Capture &)> &test,
                       milliseconds timeout, bool *held = nullptr);

} // namespace harness
