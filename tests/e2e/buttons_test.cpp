// Mouse buttons and the wheel on the running viewer: the status trace and the
// zoomed pictures.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "running.h"

using namespace harness;

TEST(Buttons, TraceOfPressesReleasesAndNotchesIsExact)
{
    Running run;
    ASSERT_TRUE(run.shown);
    Session &s = run.session;
    s.moveTo(100, 200);
    s.press(xLeft);
    s.release(xLeft);
    s.moveTo(5, 7);
    s.press(xRight);
    s.press(xMiddle);
    s.release(xRight);
    s.release(xMiddle);
    s.moveTo(320, 240);
    s.notch(xWheelAway);
    s.notch(xWheelAway);
    s.notch(xWheelToward);
    s.press(xLeft);
    s.notch(xWheelToward);
    s.release(xLeft);
    s.notch(xWheelLeft); // horizontal scrolling: buttons the viewer does not know
    s.notch(xWheelRight);

    EXPECT_TRUE(run.showsModel(testName()));
    EXPECT_TRUE(closesCleanly(run.viewer));
    std::vector<std::string> expected = {
        statusLine(100, 200, "left"), statusLine(100, 200, ""),
        statusLine(5, 7, "right"),    statusLine(5, 7, "right middle"),
        statusLine(5, 7, "middle"),   statusLine(5, 7, ""),
        statusLine(320, 240, ""),     statusLine(320, 240, ""),
        statusLine(320, 240, ""),     statusLine(320, 240, ""),
        statusLine(320, 240, ""),     statusLine(320, 240, ""),
        statusLine(320, 240, "left"), statusLine(320, 240, "left"),
        statusLine(320, 240, "left"), statusLine(320, 240, ""),
        statusLine(320, 240, ""),     statusLine(320, 240, ""),
        statusLine(320, 240, ""),     statusLine(320, 240, ""),
    };
    // The horizontal wheel's four lines, where the viewer hears of it.
    if (!heard(platform(), glutWheelLeft))
        expected.resize(expected.size() - 4);
    EXPECT_EQ(run.viewer.outputLines(), expected);
    EXPECT_EQ(s.model.lines, expected);
}

TEST(Buttons, ZoomedPicturesMatchTheOracle)
{
    Running run;
    ASSERT_TRUE(run.shown);
    Session &s = run.session;
    s.moveTo(300, 200);
    struct Step {
        const char *name;
        unsigned wheel;
        int notches;
    };
    for (const Step step : {Step{"in", 4, 3}, Step{"out", 5, 9}, Step{"in-again", 4, 1}}) {
        for (int i = 0; i < step.notches; ++i)
            s.notch(step.wheel);
        EXPECT_TRUE(run.showsModel(testName() + "-" + step.name)) << step.name;
    }
    EXPECT_TRUE(closesCleanly(run.viewer));
}

namespace {

// Wheel notches from the starting view, and what the oracle's frame shows then.
struct Clip {
    std::string name;
    unsigned wheel;
    int notches;
    Expect expect;
};

void PrintTo(const Clip &clip, std::ostream *out)
{
    static const char *const shows[] = {"the cube", "a small cube", "plain blue"};
    *out << clip.notches << " notches, " << shows[static_cast<int>(clip.expect)];
}

// The view after this many notches of the wheel from the start, by the model.
View afterNotches(unsigned wheel, int notches)
{
    Model model;
    const int glutWheel = wheel == xWheelAway ? glutWheelAway : glutWheelToward;
    for (int i = 0; i < notches; ++i) {
        model.button(glutWheel, true, 0, 0);
        model.button(glutWheel, false, 0, 0);
    }
    return model.view;
}

// The fewest notches of the wheel from the start after which `reached` holds.
int firstNotch(unsigned wheel, const std::function<bool(const View &)> &reached)
{
    for (int notches = 0; notches < 1000; ++notches)
        if (reached(afterNotches(wheel, notches)))
            return notches;
    throw std::logic_error("no number of notches reaches the boundary");
}

// What the oracle's frame of a view shows: no cube, enough of it to judge,
// or a little (which a comparison refuses, saying so, if it is too little).
Expect whatTheOracleShows(const View &view)
{
    const ExpectedFrame frame = expectedFrame(view, windowWidth, windowHeight, false);
    if (frame.cubePixels == 0)
        return Expect::PlainBlue;
    return telling(frame, Expect::Cube).matches ? Expect::Cube : Expect::SmallCube;
}

// Both sides of each boundary the wheel crosses from the starting view, as
// the model and the oracle find them: the near plane first cutting the
// nearest corner, then taking every face the eye could see, the eye
// entering the cube, and the whole cube passing beyond the far plane. A
// count that two boundaries share is played once.
std::vector<Clip> clippingBoundaries()
{
    const int cuts =
        firstNotch(xWheelAway, [](const View &v) { return nearestCorner(v) < nearPlane; });
    const int blank = firstNotch(
        xWheelAway, [](const View &v) { return whatTheOracleShows(v) == Expect::PlainBlue; });
    const int inside = firstNotch(xWheelAway, eyeInsideCube);
    const int beyond =
        firstNotch(xWheelToward, [](const View &v) { return nearestCorner(v) > farPlane; });
    const struct {
        const char *name;
        unsigned wheel;
        int notches;
    } sides[] = {{"NearPlaneJustShortOfTheCube", xWheelAway, cuts - 1},
                 {"NearPlaneCutsTheNearestCorner", xWheelAway, cuts},
                 {"LastNotchInThatShowsTheCube", xWheelAway, blank - 1},
                 {"NearPlaneTakesEveryFaceTheEyeCouldSee", xWheelAway, blank},
                 {"EyeJustOutsideTheCube", xWheelAway, inside - 1},
                 {"EyeInsideTheCube", xWheelAway, inside},
                 {"DistantCubeShortOfTheFarPlane", xWheelToward, beyond - 1},
                 {"CubeBeyondTheFarPlane", xWheelToward, beyond}};
    std::vector<Clip> distinct;
    for (const auto &side : sides)
        if (std::none_of(distinct.begin(), distinct.end(), [&](const Clip &c) {
                return c.wheel == side.wheel && c.notches == side.notches;
            }))
            distinct.push_back({side.name, side.wheel, side.notches,
                                whatTheOracleShows(afterNotches(side.wheel, side.notches))});
    return distinct;
}

class Clipping : public testing::TestWithParam<Clip> {};

} // namespace

TEST_P(Clipping, FrameMatchesTheOracle)
{
    Running run;
    ASSERT_TRUE(run.shown);
    run.session.moveTo(300, 200);
    for (int i = 0; i < GetParam().notches; ++i)
        run.session.notch(GetParam().wheel);
    EXPECT_TRUE(run.showsModel(testName(), GetParam().expect));
    EXPECT_TRUE(closesCleanly(run.viewer));
}

INSTANTIATE_TEST_SUITE_P(Buttons, Clipping, testing::ValuesIn(clippingBoundaries()),
                         [](const auto &info) { return info.param.name; });

// Each click of the wheel is one notch, a press and a release, at any size
// of the window: a browser's deltaY for a click may follow the window's
// size (WebKit's grows with its height), which the page must not count.
namespace {

// What a status line says after its position: the buttons.
std::string buttonsOf(const std::string &line)
{
    return line.substr(line.find(" left:"));
}

// The viewer closes having written a line for each of the model's, each
// saying the same buttons: as many notches, wherever the page put them.
void expectTheModelsNotches(Running &run)
{
    ASSERT_TRUE(closesCleanly(run.viewer));
    const std::vector<std::string> lines = run.viewer.outputLines();
    const std::vector<std::string> &expected = run.session.model.lines;
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(buttonsOf(lines[i]), buttonsOf(expected[i])) << "line " << i + 1;
}

} // namespace

TEST(Buttons, EachClickIsOneNotchAtAnySizeOfTheWindow)
{
    Running run;
    ASSERT_TRUE(run.shown);
    Session &s = run.session;
    s.moveTo(200, 150);
    s.notch(xWheelAway);
    // Larger, smaller, and back: each way from the size of the notch before.
    for (auto [width, height] : {std::pair{1000, 900}, {520, 300}, {windowWidth, windowHeight}}) {
        XResizeWindow(run.server.display(), run.viewer.window(), static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        XSync(run.server.display(), False);
        ASSERT_TRUE(waitUntil([&] {
            const Placement where = placement(run.server.display(), run.viewer.window());
            return where.width == width && where.height == height;
        })) << width << "x" << height;
        s.notch(xWheelAway);
        s.notch(xWheelToward);
        s.notch(xWheelAway);
    }
    // Where the window is smaller than the canvas, the canvas is shown
    // smaller to fit, and the pointer's place there is another of its
    // pixels: the notches are what is counted here.
    expectTheModelsNotches(run);
}

namespace {

// Whether the window shows what holds the drawing at this pixel, beside it.
bool showsAround(const Running &run, int x, int y)
{
    const Capture shot = run.viewer.capture();
    const std::uint8_t *p = shot.pixel(x, y);
    const Colour around = platform().aroundTheDrawing;
    return p && p[0] == around.r && p[1] == around.g && p[2] == around.b;
}

} // namespace

// Each click of the wheel is one notch at any zoom of the page: Chromium
// gives a click's wheelDelta in CSS pixels, 120 at 100% and 96 at 125%.
// In a window larger than the canvas, a zoom in shows the canvas where the
// page's background was, and a zoom out the background where the canvas
// was. Under a zoom the page gives positions in its own pixels, so the
// lines are judged by their count and their buttons.
TEST(Buttons, EachClickIsOneNotchAtAnyZoomOfThePage)
{
    if (!platform().zoomsWithKeys)
        GTEST_SKIP() << "nothing zooms the viewer's drawing here";
    Running run;
    ASSERT_TRUE(run.shown);
    Display *display = run.server.display();
    XResizeWindow(display, run.viewer.window(), 900, 700);
    XSync(display, False);
    ASSERT_TRUE(waitUntil([&] { return showsAround(run, 700, 100); }))
        << "the resized window never showed the page beside the canvas";
    Session &s = run.session;
    s.moveTo(200, 150);
    s.notch(xWheelAway);
    s.notch(xWheelToward);
    // In, two steps (120% or more in every browser), then out, four.
    pressKeys(display, {XK_Control_L, XK_Shift_L, XK_equal});
    pressKeys(display, {XK_Control_L, XK_Shift_L, XK_equal});
    ASSERT_TRUE(waitUntil([&] { return !showsAround(run, 700, 100); }))
        << "the page never zoomed in";
    for (int i = 0; i < 3; ++i)
        s.notch(i % 2 ? xWheelToward : xWheelAway);
    for (int i = 0; i < 4; ++i)
        pressKeys(display, {XK_Control_L, XK_minus});
    ASSERT_TRUE(waitUntil([&] { return showsAround(run, 600, 100); }))
        << "the page never zoomed out";
    for (int i = 0; i < 3; ++i)
        s.notch(i % 2 ? xWheelToward : xWheelAway);

    expectTheModelsNotches(run);
}

TEST(Buttons, HundredsOfNotchesInARowLoseNoLine)
{
    Running run;
    ASSERT_TRUE(run.shown);
    Session &s = run.session;
    s.moveTo(10, 470);
    for (int i = 0; i < 300; ++i)
        s.notch(i % 2 ? 5 : 4);

    EXPECT_TRUE(run.showsModel(testName()));
    EXPECT_TRUE(run.closesWithTheModelsTrace());
    EXPECT_EQ(run.viewer.outputLines().size(), 600u);
}
