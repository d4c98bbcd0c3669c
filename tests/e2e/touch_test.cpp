// Touch on the page, a phone's and a tablet's screens: the fingers played
// with each browser's own touch input, judged by the lines and pictures of
// the buttons they become (harness/pure/touch.h); and the canvas fitted to
// small screens, its positions still the drawing's pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "running.h"

using namespace harness;

namespace {

// Skips where no touch can be played: on a native viewer, whose GLUT
// knows none, and in a browser whose own touch input the harness cannot
// drive (WebKit's, docs/web-faults.md).
#define SKIP_WITHOUT_TOUCH()                                                                       \
    if (!platform().takesTouch)                                                                    \
    GTEST_SKIP() << "no touch to play here: the viewer takes touch as a page, through the "        \
                    "browser's own touch input, which the harness drives in Chromium and Firefox"

// One finger's event: it lands, moves or lifts; or the browser takes every finger.
struct Touch {
    enum Kind { Down, Move, Up, Cancel } kind;
    int finger = 0, x = 0, y = 0;
};

Touch down(int finger, int x, int y)
{
    return {Touch::Down, finger, x, y};
}
Touch move(int finger, int x, int y)
{
    return {Touch::Move, finger, x, y};
}
Touch up(int finger)
{
    return {Touch::Up, finger};
}
Touch cancel()
{
    return {Touch::Cancel};
}

void play(Session &s, const std::vector<Touch> &touches)
{
    for (const Touch &t : touches)
        switch (t.kind) {
        case Touch::Down:
            s.touchDown(t.finger, t.x, t.y);
            break;
        case Touch::Move:
            s.touchMove(t.finger, t.x, t.y);
            break;
        case Touch::Up:
            s.touchUp(t.finger);
            break;
        case Touch::Cancel:
            s.touchCancel();
            break;
        }
}

bool cancels(const std::vector<Touch> &touches)
{
    return std::any_of(touches.begin(), touches.end(),
                       [](const Touch &t) { return t.kind == Touch::Cancel; });
}

struct Gesture {
    const char *name;
    std::vector<Touch> touches;
};

void PrintTo(const Gesture &gesture, std::ostream *out)
{
    *out << gesture.name;
}

class Fingers : public testing::TestWithParam<Gesture> {};

RunningOptions touched()
{
    RunningOptions options;
    options.window.controlled = true;
    return options;
}

} // namespace

// Each finger's event is judged as the events it becomes: the picture after
// each, and the trace line by line.
TEST_P(Fingers, TraceAndPictureFollowTheFingers)
{
    SKIP_WITHOUT_TOUCH();
    Running run(touched());
    ASSERT_TRUE(run.shown);
    if (const std::string why = run.viewer.remote().touchCannotCancel();
        !why.empty() && cancels(GetParam().touches))
        GTEST_SKIP() << why;
    run.checkSteps();
    play(run.session, GetParam().touches);

    EXPECT_TRUE(run.stepsMatched());
    EXPECT_TRUE(run.closesWithTheModelsTrace());
}

INSTANTIATE_TEST_SUITE_P(
    Touch, Fingers,
    testing::Values(
        Gesture{
            "OneFingerOrbits",
            {down(0, 200, 240), move(0, 215, 250), move(0, 240, 270), move(0, 260, 265), up(0)}},
        // Steps small enough that the fingers' distance stays within a
        // notch's ratio of where it began.
        Gesture{"TwoFingersPan",
                {down(0, 260, 240), down(1, 360, 240), move(0, 255, 235), move(1, 355, 235),
                 move(0, 250, 230), move(1, 350, 230), move(0, 245, 226), move(1, 345, 226), up(1),
                 up(0)}},
        Gesture{"SpreadingZoomsIn",
                {down(0, 300, 240), down(1, 340, 240), move(1, 370, 240), move(0, 270, 240), up(0),
                 up(1)}},
        Gesture{"ClosingZoomsOut",
                {down(0, 200, 240), down(1, 440, 240), move(0, 260, 240), move(1, 380, 240), up(1),
                 up(0)}},
        Gesture{"PanAndPinchAtOnce",
                {down(0, 280, 200), down(1, 340, 260), move(0, 290, 220), move(1, 370, 300),
                 move(0, 300, 230), move(1, 390, 320), up(0), up(1)}},
        // The second finger lands during a one-finger drag; the first lifts,
        // and the second turns on from where it stands.
        Gesture{"SecondFingerThenFirstLifts",
                {down(0, 200, 200), move(0, 220, 210), down(1, 300, 260), move(1, 310, 270), up(0),
                 move(1, 330, 285), up(1)}},
        Gesture{"ThirdFingerIsNothing",
                {down(0, 250, 220), down(1, 350, 220), down(2, 300, 300), move(2, 320, 320),
                 move(0, 245, 216), up(2), move(1, 345, 216), up(0), move(1, 355, 226), up(1)}},
        // Then a new touch, which finds nothing held.
        Gesture{"CancelReleasesAll",
                {down(0, 250, 220), down(1, 350, 240), move(0, 245, 216), cancel(),
                 down(0, 300, 240), move(0, 310, 250), up(0)}}),
    [](const auto &info) { return info.param.name; });

namespace {

// A screen the page is shown on: its viewport in CSS pixels and its pixel
// ratio, as a window of that size or as Chromium's emulated device.
struct Device {
    const char *name;
    int width, height, pixelRatio;
    bool emulated;
};

void PrintTo(const Device &screen, std::ostream *out)
{
    *out << screen.name;
}

class Screens : public testing::TestWithParam<Device> {};

// The canvas as the page should show it on a viewport of that size: as
// drawn, or smaller to fit, at the drawing's shape.
double fittedWidth(int width, int height)
{
    return std::min({static_cast<double>(windowWidth), static_cast<double>(width),
                     height * static_cast<double>(windowWidth) / windowHeight});
}

} // namespace

// A phone's and a tablet's screens, and a desktop's at two and three
// screen pixels a CSS pixel: the canvas fits, the status lines readable
// below it; a touch or a click at a pixel's middle is that pixel of the
// drawing; and the pictures of a drag and a pinch, or of an orbit, a notch
// and a pan with the mouse where no touch can be played, read in the
// drawing's own pixels and as shown, are the model's.
TEST_P(Screens, CanvasFitsAndPositionsAreTheDrawingsPixels)
{
    if (!platform().fitsDrawingToWindow)
        GTEST_SKIP() << "no canvas to fit: the native viewer's window is its drawing";
    const Device screen = GetParam();
    const bool touch = platform().takesTouch;
    if (screen.emulated && !touch)
        GTEST_SKIP() << "no device emulated: the harness has no remote control of this browser, "
                        "whose touch it cannot play (docs/web-faults.md); a window of the "
                        "device's size stands for it";
    RunningOptions options;
    options.window.controlled = touch;
    if (!screen.emulated)
        options.window = {screen.width, screen.height, screen.pixelRatio, touch};
    // Room for the largest window, a phone's at three screen pixels a CSS
    // pixel, where Chromium places it in CSS pixels too.
    options.screenWidth = 2600, options.screenHeight = 3000;
    Running run(options);
    ASSERT_TRUE(run.shown);
    Session &s = run.session;

    CanvasBox box;
    double fitted = 0; // the canvas's width as the page should lay it out, in CSS pixels
    if (touch) {
        Remote &remote = run.viewer.remote();
        if (screen.emulated) {
            if (const std::string why = remote.cannotEmulate(); !why.empty())
                GTEST_SKIP() << why;
            remote.emulate({screen.width, screen.height, screen.pixelRatio});
            // Once the page is laid out anew for it.
            ASSERT_TRUE(waitUntil(
                [&] {
                    return remote.evaluate("String(innerWidth)") == std::to_string(screen.width);
                },
                answerBound()));
            s.touchWith(remote);
        }
        // Fitted to the viewport the page has (Firefox's window is never
        // narrower than 500 CSS pixels, docs/web-faults.md), within a pixel's
        // rounding of the layout at that ratio.
        box = remote.canvasBox();
        int viewportWidth = 0, viewportHeight = 0;
        std::istringstream(remote.evaluate("innerWidth + ' ' + innerHeight")) >> viewportWidth >>
            viewportHeight;
        EXPECT_EQ(viewportWidth < windowWidth, screen.width < windowWidth) << viewportWidth;
        const double shown = fitted = fittedWidth(viewportWidth, viewportHeight);
        EXPECT_NEAR(box.width, shown, 1.0 / screen.pixelRatio);
        EXPECT_NEAR(box.height, shown * windowHeight / windowWidth, 1.0 / screen.pixelRatio);
        EXPECT_EQ(box.pixelRatio, screen.pixelRatio);
        // The status lines start below the canvas, within the viewport's
        // width, in type no smaller than the page gives them.
        EXPECT_EQ(
            remote.evaluate("(function () { var s = document.getElementById('status');"
                            " var b = s.getBoundingClientRect(); return JSON.stringify("
                            "[b.top >= document.getElementById('canvas').getBoundingClientRect()"
                            ".bottom, b.right <= innerWidth, getComputedStyle(s).fontSize]); })()"),
            "[true,true,\"12px\"]");
    } else {
        // The window is the viewport: the canvas where the page should
        // show it, at the top-left, on whole pixels of the screen.
        const double ratio = screen.pixelRatio;
        const double shown = fittedWidth(screen.width, screen.height);
        box = {.width = std::round(shown * ratio) / ratio,
               .height = std::round(shown * windowHeight / windowWidth * ratio) / ratio,
               .pixelRatio = ratio};
        s.mouseOn(box);
        fitted = shown;
    }

    // Read from what the screen shows (the window, or the emulated
    // device's viewport), cut to the canvas.
    const auto canvasShown = [&] {
        return shownCanvas(screen.emulated ? Capture{run.viewer.remote().viewport()}
                                           : run.viewer.capture(),
                           box);
    };
    const auto drawn = [&] { return drawnCanvas(canvasShown()); };
    StepChecks steps(s, drawn, [] { return Placement{0, 0, windowWidth, windowHeight}; });
    // The canvas's last rows as shown, where the status lines are known to
    // show over them, are left out of the comparisons, and checked apart.
    const int shownRows = static_cast<int>(std::lround(box.height * box.pixelRatio));
    const int covered = statusRowsOverTheCanvas(
        platform(), fitted * windowHeight / windowWidth, screen.pixelRatio);
    const auto unsureFrom = [](ExpectedFrame &frame, int row) {
        for (int y = std::max(row, 0); y < frame.image.height; ++y)
            std::fill_n(frame.uncertain.begin() + static_cast<long>(y) * frame.image.width,
                        frame.image.width, 1);
    };
    if (covered > 0) {
        // The drawing's rows read from a covered row (drawnPixels).
        int firstDrawn = windowHeight;
        while (firstDrawn > 0 &&
               (firstDrawn - 0.5) * shownRows / windowHeight >= shownRows - covered)
            --firstDrawn;
        steps.showsOtherwise([=](ExpectedFrame &frame) { unsureFrom(frame, firstDrawn); });
    }

    if (touch) {
        // The middle of the shown canvas is the drawing's middle.
        EXPECT_EQ(s.touchedX(windowWidth / 2), windowWidth / 2);
        EXPECT_EQ(s.touchedY(windowHeight / 2), windowHeight / 2);
        play(s, {down(0, windowWidth / 2, windowHeight / 2), move(0, 340, 250), move(0, 360, 275),
                 up(0), down(0, 300, 240), down(1, 350, 240), move(1, 390, 250), move(0, 270, 235),
                 up(1), up(0)});
    } else {
        // The middle of the shown canvas is the drawing's middle, to a CSS
        // pixel's worth where the browser gives the mouse on whole ones.
        s.moveTo(windowWidth / 2, windowHeight / 2);
        const double slack = platform().mouseOnWholeCssPixels ? windowWidth / box.width : 0;
        EXPECT_NEAR(s.x(), windowWidth / 2, slack);
        EXPECT_NEAR(s.y(), windowHeight / 2, slack);
        playOrbitNotchAndPan(s);
    }
    EXPECT_TRUE(steps.matched());
    const std::string label = testName() + "-as-shown";
    const auto asShown = [&](int width, int height, bool reversed) {
        return shownStretched(expectedFrame(s.model.view, windowWidth, windowHeight, reversed),
                              width, height);
    };
    EXPECT_TRUE(asAssertion(waitForFrame(
        canvasShown,
        [&](int width, int height, bool reversed) {
            ExpectedFrame expected = asShown(width, height, reversed);
            unsureFrom(expected, height - covered);
            return expected;
        },
        label)));
    if (covered > 0) {
        // Known wrong, in WebKit 2.50: the lines show there, where the
        // canvas should. The day they do not, the fault is mended.
        const Capture shown = canvasShown();
        const Image &got = shown.image;
        const ExpectedFrame expected = asShown(got.width, got.height, shown.reversed);
        int differing = 0;
        for (int y = got.height - covered; y < got.height; ++y)
            for (int x = 0; x < got.width; ++x) {
                if (expected.uncertain[static_cast<size_t>(y) * got.width + x])
                    continue;
                const std::uint8_t *want = expected.image.at(x, y);
                for (int channel = 0; channel < 3; ++channel)
                    differing += std::abs(got.at(x, y)[channel] - want[channel]) > 3;
            }
        EXPECT_GT(differing, 0) << "the canvas's last " << covered
                                << " rows show the canvas, where the status lines were known to "
                                   "show over them: the platform's scrolledTextFromAWholeCssPixel "
                                   "is no longer so (docs/web-faults.md)";
    }
    if (!touch) {
        // The status lines show below the canvas, where the window has room.
        const Capture window = run.viewer.capture();
        if (shownRows < window.image.height) {
            EXPECT_TRUE(showsOtherThan(
                window.image, shownColour(platform().aroundTheDrawing, 0, window.reversed),
                shownRows, window.image.height))
                << "no status line below the canvas";
        }
    }
    EXPECT_TRUE(run.closesWithTheModelsTrace());
}

INSTANTIATE_TEST_SUITE_P(Touch, Screens,
                         testing::Values(Device{"Desktop2x", 640, 480, 2, false},
                                         Device{"Desktop3x", 640, 480, 3, false},
                                         Device{"PhoneWindow", 390, 844, 3, false},
                                         Device{"TabletWindow", 820, 1180, 2, false},
                                         Device{"PhoneEmulated", 390, 844, 3, true},
                                         Device{"TabletEmulated", 820, 1180, 2, true}),
                         [](const auto &info) { return info.param.name; });
