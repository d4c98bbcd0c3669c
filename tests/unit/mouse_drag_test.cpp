// The drag handler: orbit, pan and the suspended modes. How each step
// rounds is near_miss_test.cpp's.

#include "fixture.h"

namespace {

using Drag = Handlers;
using harness::orbited;
using harness::panned;

// orbited() takes the start angle and the last position minus the new one: 100 - 110 = -10 for
// yaw, 200 - 195 = 5 for pitch.
TEST_F(Drag, LeftDragTurnsTheCubeByTheOrbitRate)
{
    button(left, down, 100, 200);
    drag(110, 195);

    // 10 pixels right turns the yaw up, 5 up turns the pitch down.
    EXPECT_EQ(view.yawDegrees, orbited(30.0f, -10));
    // Checks the direction without orbited(), so a sign wrong in both the handler and the helper
    // still fails.
    EXPECT_GT(view.yawDegrees, 30.0f);
    EXPECT_EQ(view.pitchDegrees, orbited(-45.0f, 5));
    EXPECT_LT(view.pitchDegrees, -45.0f);
    EXPECT_EQ(view.lastX, 110);
    EXPECT_EQ(view.lastY, 195);
    EXPECT_EQ(view.eye[2], 5.0f);
    EXPECT_EQ(printed.back(), statusLine(110, 195, "left"));
}

TEST_F(Drag, LeftAndRightDragPansCameraAndAimTogether)
{
    button(left, down, 100, 200);
    // Pressed at the same point as the left button, so the drag is measured from (100, 200)
    // whichever press set the last position.
    button(right, down, 100, 200);
    drag(90, 220);

    // 10 pixels left, 20 down: the scene follows the pointer.
    EXPECT_EQ(view.eye[0], panned(0.0f, 10));
    EXPECT_EQ(view.eye[1], panned(0.0f, 20));
    EXPECT_EQ(view.eye[2], 5.0f);
    EXPECT_EQ(view.target[0], panned(0.0f, 10));
    EXPECT_EQ(view.target[1], panned(0.0f, 20));
    EXPECT_EQ(view.target[2], 0.0f);
    EXPECT_EQ(view.yawDegrees, 30.0f);
    EXPECT_EQ(view.pitchDegrees, -45.0f);
    EXPECT_EQ(printed.back(), statusLine(90, 220, "left right"));
}

struct Held {
    bool left, right, middle;
    const char *action; // "orbit", "pan" or "none"
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Held's namespace; a
// failing row then shows its buttons.
void PrintTo(const Held &h, std::ostream *out)
{
    *out << "left " << h.left << ", right " << h.right << ", middle " << h.middle;
}

class DragWithButtons : public Handlers, public testing::WithParamInterface<Held> {};

TEST_P(DragWithButtons, ActsByTheTableAndAlwaysRedrawsAndReports)
{
    const Held h = GetParam();
    // Set directly, not through button(), whose presses print status lines too: the counts below
    // are then the drag's alone.
    view.leftDown = h.left, view.rightDown = h.right, view.middleDown = h.middle;
    view.lastX = 50, view.lastY = 60;

    drag(40, 80);

    // A std::string, so that == compares the text and not the pointers.
    const std::string action = h.action;
    EXPECT_EQ(view.yawDegrees, action == "orbit" ? orbited(30.0f, 10) : 30.0f);
    EXPECT_EQ(view.pitchDegrees, action == "orbit" ? orbited(-45.0f, -20) : -45.0f);
    EXPECT_EQ(view.eye[0], action == "pan" ? panned(0.0f, 10) : 0.0f);
    EXPECT_EQ(view.target[1], action == "pan" ? panned(0.0f, 20) : 0.0f);
    // The last position moves on even where the action is "none", so a later orbit or pan doesn't
    // jump by the suspended distance.
    EXPECT_EQ(view.lastX, 40);
    EXPECT_EQ(view.lastY, 80);
    EXPECT_EQ(redisplayRequests, 1);
    // Stops the test here on an empty list, before printed[0] is read.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], statusLine(40, 80, h.left, h.right, h.middle));
}

// All eight button combinations: left alone orbits, left with right pans, and middle suspends
// both.
INSTANTIATE_TEST_SUITE_P(
    Drag, DragWithButtons,
    testing::Values(Held{true, false, false, "orbit"}, Held{true, true, false, "pan"},
                    Held{true, false, true, "none"}, Held{true, true, true, "none"},
                    Held{false, false, false, "none"}, Held{false, true, false, "none"},
                    Held{false, false, true, "none"}, Held{false, true, true, "none"}));

TEST_F(Drag, PositionsOutsideTheWindowAreUsedAsTheyCome)
{
    button(left, down, 10, 10);
    drag(-90, 2010);
    EXPECT_EQ(view.yawDegrees, orbited(30.0f, 100));
    // 10 - 2010 = -2000 pixels, the full distance with no clamping to the window.
    EXPECT_EQ(view.pitchDegrees, orbited(-45.0f, -2000));
    button(right, down, -90, 2010);
    drag(-100, 2000);
    EXPECT_EQ(view.eye[0], panned(0.0f, 10));
    // Measured from the first drag's end: 2000 - 2010 = -10, the opposite order of subtraction to
    // pitch.
    EXPECT_EQ(view.eye[1], panned(0.0f, -10));
    EXPECT_EQ(printed, (std::vector<std::string>{
                           statusLine(10, 10, "left"),
                           statusLine(-90, 2010, "left"),
                           statusLine(-90, 2010, "left right"),
                           statusLine(-100, 2000, "left right"),
                       }));
}

} // namespace
