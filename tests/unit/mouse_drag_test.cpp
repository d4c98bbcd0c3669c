// The drag handler: orbit, pan, the suspended modes and their rounding.

#include "fixture.h"

namespace {

using Drag = Handlers;
using harness::orbited;
using harness::panned;

// The expected angles imply a start of yaw 30 and pitch -45: 10 pixels right adds 6 degrees and 5
// pixels up takes 3. EXPECT_EQ compares floats exactly, with no tolerance.
TEST_F(Drag, LeftDragOrbitsBySixTenthsOfADegreePerPixel)
{
    button(left, down, 100, 200);
    drag(110, 195);

    EXPECT_EQ(view.yawDegrees, 36.0f);
    EXPECT_EQ(view.pitchDegrees, -48.0f);
    EXPECT_EQ(view.lastX, 110);
    EXPECT_EQ(view.lastY, 195);
    EXPECT_EQ(view.eye[2], 5.0f);
    EXPECT_EQ(printed.back(), "mouse x: 110, y:195 left: down, right:up, middle:up");
}

TEST_F(Drag, LeftAndRightDragPansCameraAndAimTogether)
{
    button(left, down, 100, 200);
    button(right, down, 100, 200);
    drag(90, 220);

    // 10 pixels left, 20 down: the scene follows the pointer.
    EXPECT_EQ(view.eye[0], panned(0.0f, 10));
    // The two axes count in opposite senses: x is the last position minus the new one (100 - 90),
    // y the new minus the last (220 - 200).
    EXPECT_EQ(view.eye[1], panned(0.0f, 20));
    EXPECT_EQ(view.eye[2], 5.0f);
    EXPECT_EQ(view.target[0], panned(0.0f, 10));
    EXPECT_EQ(view.target[1], panned(0.0f, 20));
    EXPECT_EQ(view.target[2], 0.0f);
    EXPECT_EQ(view.yawDegrees, 30.0f);
    EXPECT_EQ(view.pitchDegrees, -45.0f);
    EXPECT_EQ(printed.back(), "mouse x: 90, y:220 left: down, right:down, middle:up");
}

struct Held {
    bool left, right, middle;
    const char *action; // "orbit", "pan" or "none"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Held's namespace; without
// it a failing case would be shown as raw bytes.
void PrintTo(const Held &h, std::ostream *out)
{
    *out << "left " << h.left << ", right " << h.right << ", middle " << h.middle;
}

class DragWithButtons : public Handlers, public testing::WithParamInterface<Held> {};

TEST_P(DragWithButtons, ActsByTheTableAndAlwaysRedrawsAndReports)
{
    const Held h = GetParam();
    // Set directly rather than through button(), which prints a line of its own: the drag's must
    // be the only one below.
    view.leftDown = h.left, view.rightDown = h.right, view.middleDown = h.middle;
    view.lastX = 50, view.lastY = 60;

    drag(40, 80);

    const std::string action = h.action;
    // 10 pixels left turn yaw from 30 to 24; 20 down take pitch from -45 to -33.
    EXPECT_EQ(view.yawDegrees, action == "orbit" ? 24.0f : 30.0f);
    EXPECT_EQ(view.pitchDegrees, action == "orbit" ? -33.0f : -45.0f);
    EXPECT_EQ(view.eye[0], action == "pan" ? panned(0.0f, 10) : 0.0f);
    EXPECT_EQ(view.target[1], action == "pan" ? panned(0.0f, 20) : 0.0f);
    // The position is stored even when nothing moves, so a drag that resumes starts from here and
    // doesn't jump.
    EXPECT_EQ(view.lastX, 40);
    EXPECT_EQ(view.lastY, 80);
    EXPECT_EQ(redisplayRequests, 1);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], std::string("mouse x: 40, y:80 left: ") + (h.left ? "down" : "up") +
                              ", right:" + (h.right ? "down" : "up") +
                              ", middle:" + (h.middle ? "down" : "up"));
}

// All eight combinations of the three buttons: left alone orbits, left with right pans, and middle
// suspends both.
INSTANTIATE_TEST_SUITE_P(
    Drag, DragWithButtons,
    testing::Values(Held{true, false, false, "orbit"}, Held{true, true, false, "pan"},
                    Held{true, false, true, "none"}, Held{true, true, true, "none"},
                    Held{false, false, false, "none"}, Held{false, true, false, "none"},
                    Held{false, false, true, "none"}, Held{false, true, true, "none"}));

TEST_F(Drag, RoundsToFloatAfterEveryStep)
{
    view.leftDown = true;
    // One step of 600 pixels is 360 degrees, and yaw goes to 390 without wrapping.
    drag(600, 0);
    EXPECT_EQ(view.yawDegrees, 390.0f);

    view.yawDegrees = 30.0f;
    // Back to 0, or the first one-pixel step would be measured from 600.
    view.lastX = 0;
    float stepByStep = 30.0f;
    for (int x = 1; x <= 600; ++x) {
        drag(x, 0);
        stepByStep = orbited(stepByStep, -1);
    }
    EXPECT_EQ(view.yawDegrees, stepByStep);
    // The same 600 pixels in single steps gather rounding error, so the path taken shows in the
    // result.
    EXPECT_NE(view.yawDegrees, 390.0f);
    EXPECT_EQ(redisplayRequests, 601);
}

TEST_F(Drag, PositionsOutsideTheWindowAreUsedAsTheyCome)
{
    button(left, down, 10, 10);
    drag(-90, 2010);
    EXPECT_EQ(view.yawDegrees, orbited(30.0f, 100));
    // 2000 pixels down add 1200 degrees to -45: pitch is neither clamped nor wrapped.
    EXPECT_EQ(view.pitchDegrees, 1155.0f);
    button(right, down, -90, 2010);
    drag(-100, 2000);
    EXPECT_EQ(view.eye[0], panned(0.0f, 10));
    EXPECT_EQ(view.eye[1], panned(0.0f, -10));
    EXPECT_EQ(printed, (std::vector<std::string>{
                           "mouse x: 10, y:10 left: down, right:up, middle:up",
                           "mouse x: -90, y:2010 left: down, right:up, middle:up",
                           "mouse x: -90, y:2010 left: down, right:down, middle:up",
                           "mouse x: -100, y:2000 left: down, right:down, middle:up",
                       }));
}

} // namespace
