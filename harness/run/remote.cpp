// The canvas as a browser's screen shows it, and its drawing read back.

#include "remote.h"

#include <algorithm>
#include <cmath>

#include "model.h"
#include "oracle.h"
#include "screen.h"

namespace harness {

// Cuts the canvas out of a viewport's picture by its box, scaled from CSS to screen pixels, and
// then reads the drawing back from that cut-out at the window's own size.
Capture shownCanvas(const Capture &viewport, const CanvasBox &box)
{
    const auto pixels = [&](double css) {
        return static_cast<int>(std::lround(css * box.pixelRatio));
    };
    Capture canvas = cutOut(viewport.image, {pixels(box.left), pixels(box.top), pixels(box.width),
                                             pixels(box.height)});
    // cutOut is given the image alone, so these fields of the capture are carried over here.
    canvas.reversed = viewport.reversed;
    std::copy(std::begin(viewport.levelStep), std::end(viewport.levelStep), canvas.levelStep);
    return canvas;
}

Capture drawnCanvas(const Capture &shown)
{
    Capture drawn = shown;
    drawn.image = drawnPixels(shown.image, windowWidth, windowHeight);
    drawn.windowWidth = windowWidth, drawn.windowHeight = windowHeight;
    drawn.originX = drawn.originY = 0;
    return drawn;
}

} // namespace harness
