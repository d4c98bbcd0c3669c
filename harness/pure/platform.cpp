// What the viewer should write and show on each platform.

#include "platform.h"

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
    return platform.toldOfOutsideResize
               ? expectedFrame(view, width, height, reversed)
               : staleFrame(view, windowWidth, windowHeight, width, height, reversed);
}

std::string abortReport(const Platform &platform)
{
    // Wine takes the signal for a crash of the Windows program, which ends
    // with a failing status as an unhandled exception does on Windows.
    if (!platform.crashSignalEnds)
        return "still running";
    return platform.x11Options ? "killed by signal 6" : "ended with exit status 1";
}

int affordableStarts(const Platform &platform, int native)
{
    return platform.slowStarts ? native / 10 : native;
}

} // namespace harness
