#pragma once

// The picture the viewer should show for a view, computed without OpenGL:
// the cube's corners through the perspective, the look-at and the two turns,
// front faces kept, near and far planes clipped, each face shaded by the
// fixed-function lighting equation with light 0, the 0.1 ambient and the
// default material.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"

namespace harness {

struct View {
    std::array<float, 3> eye{0.0f, 0.0f, 5.0f};
    std::array<float, 3> target{0.0f, 0.0f, 0.0f};
    float yawDegrees = 30.0f;
    float pitchDegrees = -45.0f;
};

struct ExpectedFrame {
    Image image;
    // Pixels too near a projected edge to call either way.
    std::vector<std::uint8_t> uncertain;
};

ExpectedFrame expectedFrame(const View &view, int width, int height);

struct Verdict {
    bool matches = false;
    std::string report; // what differed, and where the pictures were written
};

// Compares what the screen shows of the window with the expected frame, to
// `tolerance` levels a channel away from the edges, and a level step more
// where the display keeps fewer than 8 bits of the channel.
Verdict compareFrame(const Capture &actual, const ExpectedFrame &expected, int tolerance = 3);

// Waits until the pictures `grab` returns show the view's frame; on failure
// writes the last one and the expected one as PNG, named after `label`.
Verdict waitForFrame(const std::function<Capture()> &grab, const View &view,
                     const std::string &label, milliseconds timeout = milliseconds(10000));

// Waits for the window to show the view's frame; on failure writes the actual
// and expected pictures as PNG beside the test, named after `label`.
Verdict waitForFrame(Display *display, Window window, const View &view, const std::string &label,
                     milliseconds timeout = milliseconds(10000));

} // namespace harness
