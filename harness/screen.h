#pragma once

// Reading what a display shows of a window, and waiting for a picture.

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>

#include "image.h"
#include "launcher.h"
#include "process.h"
#include "server.h"
#include "x_windows.h"

namespace harness {

// The part of a window that is on the screen, as the screen shows it.
struct Capture {
    Image image; // the visible part
    // Per channel, how far a level read back may be from the one drawn
    // because the display keeps fewer than 8 bits (0 at 24 bits).
    int levelStep[3] = {0, 0, 0};
    int originX = 0; // window coordinates of image's top-left pixel
    int originY = 0;
    int windowWidth = 0, windowHeight = 0;
    // The screen shows the viewer's pixels reversed (launcher.h).
    bool reversed = false;
    // The pixel at a window position, or null where the screen does not show it.
    const std::uint8_t *pixel(int x, int y) const
    {
        x -= originX, y -= originY;
        return x >= 0 && y >= 0 && x < image.width && y < image.height ? image.at(x, y) : nullptr;
    }
};

// What the screen shows of the window. With a band, only rows [top, top +
// rows) of the window are read: a quick look for a change. Where the root
// window shows the screen the pixels come from it; on a rootless display
// (XWayland) from the window itself.
Capture capture(const Server &server, Window window, int top = 0, int rows = -1);

// The same cut out of a whole screen's picture, as a remote framebuffer gives it.
Capture cutOut(const Image &screen, const Placement &where);

// Polls the pictures `grab` returns until the test holds or the time runs
// out; returns the last one either way.
Capture waitForPicture(const std::function<Capture()> &grab,
                       const std::function<bool(const Capture &)> &test,
                       milliseconds timeout = answerBound(), bool *held = nullptr);

} // namespace harness
