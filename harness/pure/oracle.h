#pragma once

// The picture the viewer should show for a view, computed without OpenGL:
// the cube's corners through the perspective, the look-at and the two turns,
// front faces kept, near and far planes clipped, each face shaded by the
// fixed-function lighting equation with light 0, the 0.1 ambient and the
// default material. Also the comparison of a frame with that picture, and
// the stale frame a resize leaves.

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"
#include "view.h"

namespace harness {

// The perspective's vertical field of view, in degrees; its aspect is 1.0
// whatever the window's shape.
constexpr double fieldOfViewDegrees = 40.0;
// The planes the perspective clips at, as distances ahead of the eye.
constexpr double nearPlane = static_cast<double>(0.1f);
constexpr double farPlane = 40.0;

// How far ahead of the eye, along its line of sight, the cube's nearest
// corner lies: the near plane cuts the cube where it is nearer, and the
// far plane hides all of the cube where it is farther.
double nearestCorner(const View &view);

// Whether the eye is inside the cube, where every face is a back face.
bool eyeInsideCube(const View &view);

struct ExpectedFrame {
    Image image;
    // Pixels too near a projected edge to call either way.
    std::vector<std::uint8_t> uncertain;
    // Pixels certainly on the cube.
    long cubePixels = 0;
};

// Its colours as the screen shows them, the viewer's pixels reversed or not
// (shownColour).
ExpectedFrame expectedFrame(const View &view, int width, int height, bool reversed);

// What a window resized to width x height shows when the program was not
// told of the resize: the frame it drew at the old size, kept at the
// window's top-left corner, and black (or `beyond`, as the screen shows
// it) where that frame does not reach.
ExpectedFrame staleFrame(const View &view, int drawnWidth, int drawnHeight, int width, int height,
                         bool reversed, Colour beyond = {0, 0, 0});

// What a page shows of a frame drawn at its own size when it shows it
// stretched to width x height (a canvas scaled to fit, or shown on a
// screen whose CSS pixel is several of its own): a pixel over which the
// drawn pixels within one and a half of them are all certain and of one
// colour shows that colour, for the browser's filtering blends no farther;
// the rest are uncertain.
ExpectedFrame shownStretched(const ExpectedFrame &drawn, int width, int height);

// The drawing's own pixels, width x height of them, read back from a
// picture of it shown stretched: each the shown pixel under its middle.
Image drawnPixels(const Image &shown, int width, int height);

// What a comparison expects to see, and so how much of the cube it needs.
enum class Expect {
    // The cube on at least 1% of the window (3,072 pixels at 640 x 480).
    // Less than that, and a wrong turn or shift could move all of the cube's
    // few certain pixels into the edge band or off the window unseen, and a
    // frame with no cube at all matches any viewer that draws nothing.
    Cube,
    // The cube far off, small by nature: at least 100 certain pixels, which
    // still tell whether it is drawn at all.
    SmallCube,
    // No cube at all: the oracle must agree that the frame is plain blue.
    PlainBlue,
};

struct Verdict {
    bool matches = false;
    std::string report; // what differed, and where the pictures were written
};

// Whether the expected frame shows enough of the cube (or none, for
// Expect::PlainBlue) for a comparison to tell anything; if not, why.
Verdict telling(const ExpectedFrame &expected, Expect expect);

// Whether a view, in a window of this size, shows enough of the cube to compare.
bool inView(const View &view, int width, int height);

// Compares what the screen shows of the window with the expected frame, to
// `tolerance` levels a channel away from the edges, and a level step more
// where the display keeps fewer than 8 bits of the channel. Refuses an
// expected frame that cannot tell anything.
Verdict compareFrame(const Capture &actual, const ExpectedFrame &expected,
                     Expect expect = Expect::Cube, int tolerance = 3);

} // namespace harness
