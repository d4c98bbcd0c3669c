// Mouse buttons and the wheel on the running viewer: the status trace and the
// zoomed pictures.

#include <gtest/gtest.h>

#include "common.h"

using namespace harness;

TEST(Buttons, TraceOfPressesReleasesAndNotchesIsExact)
{
    Running run;
    ASSERT_TRUE(run.shown);
    Session &s = run.session;
    s.moveTo(100, 200);
    s.press(1);
    s.release(1);
    s.moveTo(5, 7);
    s.press(3);
    s.press(2);
    s.release(3);
    s.release(2);
    s.moveTo(320, 240);
    s.notch(4);
    s.notch(4);
    s.notch(5);
    s.press(1);
    s.notch(5);
    s.release(1);
    s.notch(6); // horizontal scrolling: buttons the viewer does not know
    s.notch(7);

    const Verdict verdict = run.frameMatchesModel(testName());
    EXPECT_TRUE(verdict.matches) << verdict.report;
    EXPECT_TRUE(closesCleanly(run.viewer));
    const std::vector<std::string> expected = {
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
    for (const Step step : {Step{"in", 4, 3}, Step{"out", 5, 9}, Step{"far-out", 5, 25}}) {
        for (int i = 0; i < step.notches; ++i)
            s.notch(step.wheel);
        const Verdict verdict = run.frameMatchesModel(testName() + "-" + step.name);
        EXPECT_TRUE(verdict.matches) << step.name << ": " << verdict.report;
    }
    EXPECT_TRUE(closesCleanly(run.viewer));
}

TEST(Buttons, HundredsOfNotchesInARowLoseNoLine)
{
    Running run;
    ASSERT_TRUE(run.shown);
    Session &s = run.session;
    s.moveTo(10, 470);
    for (int i = 0; i < 300; ++i)
        s.notch(i % 2 ? 5 : 4);

    const Verdict verdict = run.frameMatchesModel(testName());
    EXPECT_TRUE(verdict.matches) << verdict.report;
    EXPECT_TRUE(closesCleanly(run.viewer));
    EXPECT_EQ(run.viewer.outputLines(), s.model.lines);
    EXPECT_EQ(s.model.lines.size(), 600u);
}
