// What the viewer should write and show on each platform.

#include "platform.h"

#include <algorithm>
#include <cmath>

#include "model.h"

namespace harness {

bool heard(const Platform &platform, int glutButton)
{
    return platform.horizontalWheel || (glutButton != glutWheelLeft && glutButton != glutWheelRight);
}

std::string outputOf(const Platform &platform, const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + (platform.crlf ? "\r\n" : "\n");
    return text;
}

ExpectedFrame afterOutsideResize(const Platform &platform, const View &view, int width,
                                 int height, bool reversed)
{
    if (platform.fitsDrawingToWindow) {
        const int shownWidth = std::min({windowWidth, width, height * windowWidth / windowHeight});
        return staleFrame(view, shownWidth, shownWidth * windowHeight / windowWidth, width, height,
                          reversed, platform.aroundTheDrawing);
    }
    return platform.toldOfOutsideResize
               ? expectedFrame(view, width, height, reversed)
               : staleFrame(view, windowWidth, windowHeight, width, height, reversed);
}

std::vector<std::string> abortReports(const Platform &platform)
{
    if (!platform.crashSignalEnds)
        return {"still running"};
    if (!platform.abortIsAnExitStatus)
        return {"killed by signal 6"};
    // Wine takes the signal for a crash of the Windows program, which ends
    // with a failing status: mostly 1, as an unhandled exception ends a
    // Windows program, and now and then 3, as the C library's abort() ends
    // it (docs/windows.md).
    return {"ended with exit status 1;", "ended with exit status 3;"};
}

int statusRowsOverTheCanvas(const Platform &platform, double height, int ratio)
{
    if (!platform.scrolledTextFromAWholeCssPixel)
        return 0;
    // The canvas ends on the screen's pixel nearest its edge; the text
    // starts at the CSS pixel's.
    return static_cast<int>(std::lround(height * ratio) - std::floor(height) * ratio);
}

int affordableStarts(const Platform &platform, int native)
{
    return platform.slowStarts ? native / 10 : native;
}

} // namespace harness
