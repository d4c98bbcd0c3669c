// The mouse-button handler: its flags, its wheel zoom and its status line.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <tuple>
#include <utility>

#include "fixture.h"

namespace {

struct Press {
    int button, state, x, y;
};

// One parameterised case: the events go to the handler in order, and lines holds one expected
// status line for each of them. The name becomes the test's suffix, so it must be unique in the
// suite and hold only characters GoogleTest accepts there.
struct Trace {
    const char *name;
    std::vector<Press> events;
    std::vector<std::string> lines;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of Trace.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const Trace &trace, std::ostream *out)
{
    *out << trace.name;
}

// Handlers is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class StatusLine : public Handlers, public testing::WithParamInterface<Trace> {};

TEST_P(StatusLine, ShowsPositionAndFlagsAfterTheCallLeftRightMiddle)
{
    for (const Press &e : GetParam().events)
        button(e.button, e.state, e.x, e.y);
    // Comparing the whole vector checks the number of lines as well as their text, so a call that
    // printed nothing, or twice, fails here.
    EXPECT_EQ(printed, GetParam().lines);
}

// The flags are listed left, right, middle whatever the order of the presses: middle, left, right
// pressed in turn end as "left right middle". Positions outside the window, such as -3, 500, are
// printed as they came.
INSTANTIATE_TEST_SUITE_P(
    Buttons, StatusLine,
    testing::Values(
        Trace{"LeftPressThenRelease",
              {{left, down, 100, 200}, {left, up, 130, 210}},
              {statusLine(100, 200, "left"), statusLine(130, 210, "")}},
        Trace{"RightPressThenRelease",
              {{right, down, 5, 6}, {right, up, 7, 8}},
              {statusLine(5, 6, "right"), statusLine(7, 8, "")}},
        Trace{"MiddlePressThenRelease",
              {{middle, down, 0, 0}, {middle, up, 639, 479}},
              {statusLine(0, 0, "middle"), statusLine(639, 479, "")}},
        Trace{"ButtonsHeldTogether",
              {{middle, down, 1, 2}, {left, down, 3, 4}, {right, down, 5, 6}, {middle, up, 7, 8}},
              {statusLine(1, 2, "middle"), statusLine(3, 4, "left middle"),
               statusLine(5, 6, "left right middle"), statusLine(7, 8, "left right")}},
        Trace{"WheelNotchesKeepTheFlags",
              {{left, down, 10, 10},
               {wheelAway, down, 11, 12},
               {wheelAway, up, 11, 12},
               {wheelToward, down, -3, 500},
               {wheelToward, up, -3, 500}},
              {statusLine(10, 10, "left"), statusLine(11, 12, "left"), statusLine(11, 12, "left"),
               statusLine(-3, 500, "left"), statusLine(-3, 500, "left")}},
        Trace{"UnknownButtonsStillWriteALine",
              {{7, down, -20, -30}, {-1, 5, 2000, 3000}},
              {statusLine(-20, -30, ""), statusLine(2000, 3000, "")}}),
    [](const auto &info) { return info.param.name; });

struct FlagCase {
    int button, state;
    bool left, middle, right; // flags after the call, from left and right held
    int redisplays;
};

void PrintTo(const FlagCase &c, std::ostream *out)
{
    *out << "button " << c.button << ", state " << c.state;
}

class ButtonEffect : public Handlers, public testing::WithParamInterface<FlagCase> {};

TEST_P(ButtonEffect, ChangesOnlyItsOwnFlagAndAlwaysTheLastPosition)
{
    // Two flags set and the middle one clear, so that a handler touching a flag other than its own
    // shows, whether it sets or clears it.
    view.leftDown = true;
    view.rightDown = true;
    const FlagCase c = GetParam();

    button(c.button, c.state, 321, -45);

    EXPECT_EQ(view.leftDown, c.left);
    EXPECT_EQ(view.middleDown, c.middle);
    EXPECT_EQ(view.rightDown, c.right);
    EXPECT_EQ(view.lastX, 321);
    EXPECT_EQ(view.lastY, -45);
    // Only the wheel's buttons ask for a redraw, one for the press and one for the release; a
    // change of flag asks for none.
    EXPECT_EQ(redisplayRequests, c.redisplays);
    EXPECT_EQ(printed.size(), 1u);
    // The starting view's angles: a button call by itself must not turn the view. These numbers
    // have to follow startingView if it changes.
    EXPECT_EQ(view.yawDegrees, 30.0f);
    EXPECT_EQ(view.pitchDegrees, -45.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonEffect,
    testing::Values(
        FlagCase{left, down, true, false, true, 0}, FlagCase{left, up, false, false, true, 0},
        FlagCase{middle, down, true, true, true, 0}, FlagCase{middle, up, true, false, true, 0},
        FlagCase{right, down, true, false, true, 0}, FlagCase{right, up, true, false, false, 0},
        // Any state other than down counts as up.
        FlagCase{left, 7, false, false, true, 0}, FlagCase{wheelAway, down, true, false, true, 1},
        FlagCase{wheelAway, up, true, false, true, 1},
        FlagCase{wheelToward, down, true, false, true, 1},
        FlagCase{wheelToward, up, true, false, true, 1}, FlagCase{5, down, true, false, true, 0},
        FlagCase{-1, up, true, false, true, 0}),
    [](const auto &info) {
        const FlagCase &c = info.param;
        // Test names cannot hold a minus sign, so button -1 with state 1 becomes
        // ButtonMinus1State1. A case with a negative state would need the same treatment, and a
        // repeated pair of button and state would give a duplicate name.
        return "Button" + std::string(c.button < 0 ? "Minus" : "") +
               std::to_string(std::abs(c.button)) + "State" + std::to_string(c.state);
    });

class Zoom : public Handlers {
  protected:
    // One step of the eye's distance along z, the target at the origin.
    static float stepIn(float eye) { return harness::zoomedComponent(eye, 0.0f, true); }
    static float stepOut(float eye) { return harness::zoomedComponent(eye, 0.0f, false); }

    // A wheel notch arrives as a press and a release, and the handler zooms on both, so one notch
    // is two steps.
    void notch(int wheel)
    {
        button(wheel, down, 0, 0);
        button(wheel, up, 0, 0);
    }
};

TEST_F(Zoom, OneNotchAwayTakesTwoStepsTowardTheTarget)
{
    notch(wheelAway);
    EXPECT_EQ(view.eye[0], 0.0f);
    EXPECT_EQ(view.eye[1], 0.0f);
    // Compared exactly, so the model has to round to float after each step just as the handler
    // does.
    EXPECT_EQ(view.eye[2], stepIn(stepIn(5.0f)));
    EXPECT_EQ(view.target[2], 0.0f);
    EXPECT_EQ(view.yawDegrees, 30.0f);
    EXPECT_EQ(redisplayRequests, 2);
    EXPECT_EQ(printed.size(), 2u);
}

TEST_F(Zoom, OneNotchTowardTakesTwoStepsAwayFromTheTarget)
{
    notch(wheelToward);
    EXPECT_EQ(view.eye[2], stepOut(stepOut(5.0f)));
}

TEST_F(Zoom, InThenOutIsNotAnInverse)
{
    // Presses without their releases, so that each wheel direction takes a single step.
    button(wheelAway, down, 0, 0);
    button(wheelToward, down, 0, 0);
    // The step in and the step out, rounded to float at each step.
    EXPECT_EQ(view.eye[2], stepOut(stepIn(5.0f)));
    EXPECT_NE(view.eye[2], 5.0f);
}

// One zoom step: each eye component moves as the described behaviour gives
// it (behaviour.h), and the target stays.
struct ZoomCase {
    const char *name;
    float eye[3];
    float target[3];
    int wheel;
};

void PrintTo(const ZoomCase &c, std::ostream *out)
{
    *out << c.name;
}

class ZoomStep : public Handlers, public testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomStep, MovesEachEyeComponentAndLeavesTheTarget)
{
    const ZoomCase &c = GetParam();
    // The view gets copies, so the case still holds the eye from before the step, from which the
    // expected values are worked out below.
    std::copy(std::begin(c.eye), std::end(c.eye), view.eye);
    std::copy(std::begin(c.target), std::end(c.target), view.target);
    button(c.wheel, down, 0, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view.eye[i],
                  harness::zoomedComponent(c.eye[i], c.target[i], c.wheel == wheelAway))
            << "component " << i;
        EXPECT_EQ(view.target[i], c.target[i]) << "component " << i;
    }
}

// In the cases on every component the eye lies above the target in x and z and below it in y, so a
// step that took the wrong sign would show.
INSTANTIATE_TEST_SUITE_P(
    Zoom, ZoomStep,
    testing::Values(
        ZoomCase{"InFromTheStart", {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, wheelAway},
        ZoomCase{"OutFromTheStart", {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, wheelToward},
        ZoomCase{"InOnEveryComponent", {1.0f, -2.0f, 3.0f}, {0.5f, 0.25f, -1.0f}, wheelAway},
        ZoomCase{"OutOnEveryComponent", {1.0f, -2.0f, 3.0f}, {0.5f, 0.25f, -1.0f}, wheelToward}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Zoom, AStepThatWouldOverflowLeavesTheEyeWhereItIs)
{
    // Only z is near the top of the float range, about 3.4e38. The steps of x and y would be
    // finite, yet they must stay too: a step is taken whole or not at all.
    view.eye[0] = 1.0f, view.eye[1] = -2.0f, view.eye[2] = 3.3e38f;
    button(wheelToward, down, 40, 50);
    EXPECT_EQ(view.eye[0], 1.0f);
    EXPECT_EQ(view.eye[1], -2.0f);
    EXPECT_EQ(view.eye[2], 3.3e38f);
    // The refused step still asks for a redraw and writes its status line.
    EXPECT_EQ(redisplayRequests, 1);
    EXPECT_EQ(printed, std::vector<std::string>{statusLine(40, 50, "")});
}

TEST_F(Zoom, FarOutTheCameraStaysFiniteAndComesBack)
{
    // Enough notches out that, by the model, a step would leave the float
    // range some while before the last.
    int notches = 0;
    // The model has no limit of its own, so the loop ends when its eye becomes infinite; two steps
    // a turn match one notch.
    for (float eye = 5.0f; std::isfinite(eye); ++notches)
        eye = stepOut(stepOut(eye));
    // Twice as many, so that the camera is pushed on long after it has reached its limit.
    notches *= 2;
    for (int i = 0; i < notches; ++i)
        notch(wheelToward);
    EXPECT_TRUE(std::isfinite(view.eye[2]));
    // Being finite would also hold for an eye that had stopped early; this lower bound shows that
    // it went on until near the limit.
    EXPECT_GT(view.eye[2], FLT_MAX / harness::Behaviour::zoomOutPushes);
    const float farthest = view.eye[2];
    // One notch back must move the eye at once, so the refused steps have left nothing to undo.
    notch(wheelAway);
    EXPECT_LT(view.eye[2], farthest);
    // Two lines a notch, those of refused steps included, and one notch more for the way back.
    EXPECT_EQ(printed.size(), 2u * (notches + 1));
}

} // namespace
