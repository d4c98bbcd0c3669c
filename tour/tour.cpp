// Shows the viewer working where there is no display: runs it on a private
// virtual X server, plays a short tour of its controls, saves the picture
// after each step as PNG, prints the status lines each step wrote, and says
// where the pictures are. Given the web page too, it then opens the page in
// Chromium there and saves the window after a drag and a wheel notch, the
// status lines below the canvas, and the page on an emulated phone and
// tablet after a finger's drag and a pinch. Any picture that is not the one expected,
// or any other failure, ends it with status 1.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

struct Step {
    const char *file;
    const char *what;
    std::function<void(Session &)> play;
};

// A left drag of 60 pixels right and 40 down.
void orbit(Session &s)
{
    s.moveTo(300, 200);
    s.press(xLeft);
    for (int i = 1; i <= 4; ++i)
        s.moveTo(300 + 15 * i, 200 + 10 * i);
    s.release(xLeft);
}

const std::vector<Step> tour = {
    {"first-frame.png", "The first frame", [](Session &) {}},
    {"orbit.png", "After a left drag of 60 pixels right and 40 down (orbit)", orbit},
    {"zoom-in.png", "After two wheel notches away from you (zoom in)",
     [](Session &s) {
         s.notch(xWheelAway);
         s.notch(xWheelAway);
     }},
    {"pan.png", "After a left and right drag of 60 pixels left and 30 up (pan)",
     [](Session &s) {
         s.press(xLeft);
         s.press(xRight);
         for (int i = 1; i <= 3; ++i)
             s.moveTo(360 - 20 * i, 240 - 10 * i);
         s.release(xRight);
         s.release(xLeft);
     }},
};

// A picture `factor` times smaller each way, each block of factor x factor
// pixels from its top-left (left, top) averaged into one.
Image shrunk(const Image &picture, int factor, int left, int top, int width, int height)
{
    Image small(width, height);
    const int block = factor * factor;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += picture.at(left + factor * x + dx, top + factor * y + dy)[c];
                small.at(x, y)[c] = static_cast<std::uint8_t>((sum + block / 2) / block);
            }
    return small;
}

// The desktop icon: the middle 384 x 384 of the first frame, each 3 x 3
// block averaged into one pixel.
Image iconFrom(const Image &frame)
{
    return shrunk(frame, 3, frame.width / 2 - 192, frame.height / 2 - 192, 128, 128);
}

// Saves the page's picture, says where with the lines the page wrote, and
// closes the browser.
bool savedAndClosed(Viewer &viewer, const Image &image, const std::filesystem::path &picture,
                    const std::string &what)
{
    if (!writePng(picture.string(), image)) {
        std::fprintf(stderr, "Cannot write %s\n", picture.c_str());
        return false;
    }
    std::printf("%s: %s\n", what.c_str(), picture.c_str());
    for (const std::string &line : viewer.outputLines())
        std::printf("    %s\n", line.c_str());
    if (viewer.closeAndWait().timedOut) {
        std::fprintf(stderr, "Chromium did not close.\n");
        return false;
    }
    return true;
}

// The page in Chromium, a window tall enough to show its status lines
// (statusBoxHeight),
// after a left drag and a wheel notch: the canvas judged by the oracle as
// the viewer's frames are, then the whole window saved as web-page.png.
// Both are read from one picture; the lines a gesture's events write go
// on the page before the frame they ask for is drawn, and so show with it.
bool webPage(const std::filesystem::path &folder, const std::string &page)
{
    Server server;
    ViewerOptions options{{}, {}, page, true};
    options.launcher = launcherNamed("chromium");
    options.window = {windowWidth, windowHeight + statusBoxHeight};
    Viewer viewer(server, options);
    if (!viewer.waitFirstFrame()) {
        std::fprintf(stderr, "The page showed no frame in Chromium.\n%s", viewer.errors().c_str());
        return false;
    }
    Session session(server, viewer.window(), &viewer);
    try {
        orbit(session);
        session.notch(xWheelAway);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "The page in Chromium: %s\n%s", error.what(), viewer.errors().c_str());
        return false;
    }
    session.sync();
    Capture window;
    const Verdict verdict = waitForFrame(
        [&] {
            window = viewer.capture();
            Capture canvas = cutOut(window.image, {0, 0, windowWidth, windowHeight});
            canvas.reversed = window.reversed;
            std::copy(std::begin(window.levelStep), std::end(window.levelStep), canvas.levelStep);
            return canvas;
        },
        session.model.view, "tour-web-page");
    if (!verdict.matches) {
        std::fprintf(stderr, "The page in Chromium: the canvas is not the picture expected: %s\n",
                     verdict.report.c_str());
        return false;
    }
    // Below the canvas, the status box: something other than the page's
    // background there, or the window shows no lines.
    const Colour background = shownColour(viewer.ways().aroundTheDrawing, 0, window.reversed);
    if (!showsOtherThan(window.image, background, windowHeight, window.image.height)) {
        std::fprintf(stderr, "The page in Chromium: its %d x %d window shows no status lines "
                             "below the canvas.\n",
                     window.image.width, window.image.height);
        return false;
    }
    return savedAndClosed(viewer, window.image, folder / "web-page.png",
                          "The page in Chromium, after a left drag and a wheel notch");
}

// A device the page is shown on, as Chromium emulates its screen.
struct Device {
    const char *name;    // what the picture says it is on
    DeviceScreen screen; // its viewport in CSS pixels, and its pixel ratio
    const char *file;
};

// The page on a phone's and a tablet's screen: the phone's narrower than the
// canvas, which is shown fitted; the tablet's wider, at its own size.
const Device devices[] = {
    {.name = "a phone", .screen = {390, 844, 3}, .file = "phone-page.png"},
    {.name = "a tablet", .screen = {820, 1180, 2}, .file = "tablet-page.png"},
};

// The page on a device, as Chromium emulates it. After a finger's drag and
// two fingers spread, the canvas is judged by the oracle in the drawing's
// own pixels, read back from the emulated screen; then that screen is
// saved at one pixel a CSS pixel, as the device's page is laid out.
bool devicePage(const std::filesystem::path &folder, const std::string &page, const Device &device)
{
    Server server;
    ViewerOptions options{{}, {}, page, true};
    options.launcher = launcherNamed("chromium");
    options.window.controlled = true;
    Viewer viewer(server, options);
    if (!viewer.waitFirstFrame()) {
        std::fprintf(stderr, "The page showed no frame in Chromium.\n%s", viewer.errors().c_str());
        return false;
    }
    const DeviceScreen &screenSize = device.screen;
    Image screen;
    try {
        Remote &remote = viewer.remote();
        remote.emulate(screenSize);
        if (!waitUntil(
                [&] {
                    return remote.evaluate("String(innerWidth)") ==
                           std::to_string(screenSize.width);
                },
                answerBound()))
            throw std::runtime_error("the page was never laid out for the device");
        Session session(server, viewer.window(), &viewer);
        session.touchWith(remote);
        session.touchDown(0, 260, 200);
        for (int i = 1; i <= 4; ++i)
            session.touchMove(0, 260 + 15 * i, 200 + 10 * i);
        session.touchUp(0);
        session.touchDown(0, 300, 240);
        session.touchDown(1, 340, 240);
        session.touchMove(1, 380, 240);
        session.touchUp(1);
        session.touchUp(0);
        const CanvasBox box = remote.canvasBox();
        const Verdict verdict = waitForFrame(
            [&] {
                screen = remote.viewport();
                return drawnCanvas(shownCanvas(Capture{screen}, box));
            },
            session.model.view, std::string("tour-") + device.file);
        if (!verdict.matches)
            throw std::runtime_error("the canvas is not the picture expected: " + verdict.report);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "The page on %s in Chromium: %s\n%s", device.name, error.what(),
                     viewer.errors().c_str());
        return false;
    }
    return savedAndClosed(
        viewer,
        shrunk(screen, screenSize.pixelRatio, 0, 0, screenSize.width, screenSize.height),
        folder / device.file,
        "The page on " + std::string(device.name) +
            " in Chromium, after a finger's drag and a pinch");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER [PAGE]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(folder);

    Server server;
    // Line-buffered, so each step's lines can be shown as it ends; at the
    // screen's corner, so the whole window is on the screen.
    Viewer viewer(server, {{"-geometry", "+0+0"}, {}, viewerBinary(), true});
    if (!viewer.waitFirstFrame()) {
        std::fprintf(stderr, "The viewer showed no frame.\n%s", viewer.errors().c_str());
        return 1;
    }
    Session session(server, viewer.window(), &viewer);

    size_t shownLines = 0;
    for (const Step &step : tour) {
        try {
            step.play(session);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s: %s\n%s", step.what, error.what(), viewer.errors().c_str());
            return 1;
        }
        session.sync();
        const Verdict verdict = waitForFrame(viewer, session.model.view,
                                             std::string("tour-") + step.file);
        if (!verdict.matches) {
            std::fprintf(stderr, "%s: not the picture expected: %s\n", step.what,
                         verdict.report.c_str());
            return 1;
        }
        const std::string picture = (folder / step.file).string();
        const Image shot = viewer.capture().image;
        if (!writePng(picture, shot) ||
            (&step == &tour.front() && !writePng((folder / "icon.png").string(), iconFrom(shot)))) {
            std::fprintf(stderr, "Cannot write the pictures in %s\n", folder.c_str());
            return 1;
        }
        std::printf("%s: %s\n", step.what, picture.c_str());
        const std::vector<std::string> lines = viewer.outputLines();
        for (; shownLines < lines.size(); ++shownLines)
            std::printf("    %s\n", lines[shownLines].c_str());
    }

    const ExitStatus status = viewer.closeAndWait();
    if (!status.exited || status.code != 0) {
        std::fprintf(stderr, "The viewer ended badly: %s\n", status.describe().c_str());
        return 1;
    }
    std::printf("The viewer closed with status 0.\n");
    if (argc == 3) {
        if (!webPage(folder, argv[2]))
            return 1;
        for (const Device &device : devices)
            if (!devicePage(folder, argv[2], device))
                return 1;
    }
    std::printf("The pictures are in %s\n", folder.c_str());
    return 0;
}
