// Mouse buttons and the wheel on the running viewer: the status trace and the
// zoomed pictures.

#include <gtest/gtest.h>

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
        "mouse x: 100, y:200 left: down, right:up, middle:up",
        "mouse x: 100, y:200 left: up, right:up, middle:up",
        "mouse x: 5, y:7 left: up, right:down, middle:up",
        "mouse x: 5, y:7 left: up, right:down, middle:down",
        "mouse x: 5, y:7 left: up, right:up, middle:down",
        "mouse x: 5, y:7 left: up, right:up, middle:up",
        "mouse x: 320, y:240 left: up, right:up, middle:up",
        "mouse x: 320, y:240 left: up, right:up, middle:up",
        "mouse x: 320, y:240 left: up, right:up, middle:up",
        "mouse x: 320, y:240 left: up, right:up, middle:up",
        "mouse x: 320, y:240 left: up, right:up, middle:up",
        "mouse x: 320, y:240 left: up, right:up, middle:up",
        "mouse x: 320, y:240 left: down, right:up, middle:up",
        "mouse x: 320, y:240 left: down, right:up, middle:up",
        "mouse x: 320, y:240 left: down, right:up, middle:up",
        "mouse x: 320, y:240 left: up, right:up, middle:up",
        "mouse x: 320, y:240 left: up, right:up, middle:up",
        "mouse x: 320, y:240 left: up, right:up, middle:up",
        "mouse x: 320, y:240 left: up, right:up, middle:up",
        "mouse x: 320, y:240 left: up, right:up, middle:up",
    };
    // freeglut on Windows hands the horizontal wheel to no callback.
    if (!launcher().horizontalWheel)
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
    const char *name;
    unsigned wheel;
    int notches;
    Expect expect;
};

void PrintTo(const Clip &clip, std::ostream *out)
{
    *out << clip.name;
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

// 21 notches in put the eye 0.90 from the centre: the near plane, 0.1 ahead,
// cuts the nearest corner away. One more and the eye is inside the cube,
// where every face is a back face. 26 notches out put the eye 38.4 away,
// the cube still short of the far plane at 40; one more (41.6) and all of
// it lies beyond.
INSTANTIATE_TEST_SUITE_P(
    Buttons, Clipping,
    testing::Values(Clip{"NearPlaneCutsTheNearestCorner", 4, 21, Expect::Cube},
                    Clip{"EyeInsideTheCubeSeesPlainBlue", 4, 22, Expect::PlainBlue},
                    Clip{"DistantCubeShortOfTheFarPlaneIsDrawn", 5, 26, Expect::SmallCube},
                    Clip{"CubeBeyondTheFarPlaneLeavesPlainBlue", 5, 27, Expect::PlainBlue}),
    [](const auto &info) { return info.param.name; });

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
