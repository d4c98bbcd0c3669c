// Drags on the running viewer: orbit, pan, the suspended modes, drags that
// leave the window, and random sessions checked against the reference model.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>

#include "running.h"

using namespace harness;

namespace {

// Placed away from the screen's corner, so a drag can leave the window on every side.
const std::vector<std::string> placedInside = {"-geometry", "+200+150"};

struct Gesture {
    const char *name;
    std::function<void(Session &)> play;
};

void PrintTo(const Gesture &gesture, std::ostream *out)
{
    *out << gesture.name;
}

class Drags : public testing::TestWithParam<Gesture> {};

} // namespace

// The picture is compared after every step that changes the view, wherever
// the cube is in view, and the trace line by line.
TEST_P(Drags, TraceAndPictureFollowTheGesture)
{
    Running run({placedInside});
    ASSERT_TRUE(run.shown);
    run.checkSteps();
    GetParam().play(run.session);

    EXPECT_TRUE(run.stepsMatched());
    EXPECT_TRUE(run.closesWithTheModelsTrace());
}

INSTANTIATE_TEST_SUITE_P(Drag, Drags,
                         testing::Values(Gesture{"LeftOrbits",
                                                 [](Session &s) {
                                                     s.moveTo(100, 200);
                                                     s.press(xLeft);
                                                     s.moveTo(110, 195);
                                                     s.moveTo(160, 260);
                                                     s.release(xLeft);
                                                 }},
                                         Gesture{"LeftAndRightPan",
                                                 [](Session &s) {
                                                     s.moveTo(300, 200);
                                                     s.press(xLeft);
                                                     s.press(xRight);
                                                     s.moveTo(290, 220);
                                                     s.moveTo(200, 120);
                                                     s.release(xRight);
                                                     s.moveTo(210,
                                                              125); // back to orbit, with no jump
                                                     s.release(xLeft);
                                                 }},
                                         Gesture{"MiddleSuspendsBoth",
                                                 [](Session &s) {
                                                     s.moveTo(300, 200);
                                                     s.press(xLeft);
                                                     s.press(xMiddle);
                                                     s.moveTo(350, 260);
                                                     s.press(xRight);
                                                     s.moveTo(250, 100);
                                                     s.release(xMiddle);
                                                     s.release(xRight);
                                                     s.release(xLeft);
                                                 }},
                                         Gesture{"RightAloneMovesNothing",
                                                 [](Session &s) {
                                                     s.moveTo(320, 240);
                                                     s.press(xRight);
                                                     s.moveTo(100, 100);
                                                     s.moveTo(500, 400);
                                                     s.release(xRight);
                                                 }},
                                         Gesture{"LeavingTheWindowKeepsTurning",
                                                 [](Session &s) {
                                                     s.moveTo(50, 50);
                                                     s.press(xLeft);
                                                     s.moveTo(-150, -100);
                                                     s.moveTo(900, 700);
                                                     s.release(xLeft); // released outside: still seen
                                                     s.moveTo(600, 400);
                                                     s.press(xLeft);
                                                     s.press(xRight);
                                                     s.moveTo(1000, -120);
                                                     s.release(xLeft);
                                                     s.release(xRight);
                                                 }},
                                         // Buttons pressed and released outside once
                                         // one of the gesture's buttons is up, and
                                         // back in with one still held.
                                         Gesture{"ChordChangedOutside",
                                                 [](Session &s) {
                                                     s.moveTo(400, 300);
                                                     s.press(xLeft);
                                                     s.press(xMiddle);
                                                     s.press(xRight);
                                                     s.moveTo(-60, 200);
                                                     s.release(xMiddle);
                                                     s.moveTo(-80, 230);
                                                     s.press(xMiddle);
                                                     s.release(xLeft);
                                                     s.moveTo(300, 220);
                                                     s.moveTo(700, 220);
                                                     s.release(xMiddle);
                                                     s.moveTo(600, 300);
                                                     s.release(xRight);
                                                 }},
                                         // Below the window, where a page's status
                                         // lines go on, and further below.
                                         Gesture{"WheelBelowTheWindowDuringADrag",
                                                 [](Session &s) {
                                                     s.moveTo(300, 400);
                                                     s.press(xLeft);
                                                     s.moveTo(300, 540);
                                                     s.notch(xWheelAway);
                                                     s.moveTo(300, 700);
                                                     s.notch(xWheelAway);
                                                     s.moveTo(300, 380);
                                                     s.release(xLeft);
                                                 }},
                                         Gesture{"WheelOutsideDuringADrag",
                                                 [](Session &s) {
                                                     s.moveTo(100, 100);
                                                     s.press(xLeft);
                                                     s.moveTo(-40, -30);
                                                     s.notch(xWheelAway);
                                                     s.moveTo(120, 90);
                                                     s.notch(xWheelToward);
                                                     s.release(xLeft);
                                                 }}),
                         [](const auto &info) { return info.param.name; });

namespace {

// The seeds to play: a few fixed ones, or those ORVEX_SEEDS lists ("7,42").
// The list is read when the test program starts, so a replay runs the
// program itself (ctest knows only the names it found at build time).
std::vector<unsigned> seeds()
{
    std::vector<unsigned> chosen;
    if (const char *list = std::getenv("ORVEX_SEEDS")) {
        std::istringstream in(list);
        for (std::string seed; std::getline(in, seed, ',');) {
            if (seed.empty() || seed.find_first_not_of("0123456789") != std::string::npos ||
                seed.size() > 9) {
                std::fprintf(stderr, "ORVEX_SEEDS is \"%s\": give numbers with commas, as 7,42\n",
                             list);
                std::exit(2);
            }
            chosen.push_back(static_cast<unsigned>(std::stoul(seed)));
        }
    }
    if (chosen.empty())
        chosen = {1, 2, 3};
    return chosen;
}

// Where the pointer can go, in the window's coordinates: the whole screen.
struct Reach {
    int left, top, right, bottom;
};

// One random gesture step; the pointer stays on the screen, and with no
// button held it stays in the window so that the next press lands there.
// Where the platform loses button events made outside the window, buttons
// and the wheel are used over it only: what it loses there, the Drags
// tests pin down case by case, and a random mix of them would only
// repeat those cases less readably.
void randomStep(Session &s, std::mt19937 &random, const Reach &reach)
{
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const int choice = pick(0, 99);
    const bool outside = s.x() < 0 || s.y() < 0 || s.x() >= windowWidth || s.y() >= windowHeight;
    if (outside && (!s.anyHeld() || (choice < 20 && !s.model.hearsButtonsOutside()))) {
        s.moveTo(pick(0, windowWidth - 1), pick(0, windowHeight - 1));
    } else if (choice < 12) {
        const unsigned button = static_cast<unsigned>(pick(xLeft, xRight));
        s.held(button) ? s.release(button) : s.press(button);
    } else if (choice < 20) {
        s.notch(pick(0, 9) == 0 ? static_cast<unsigned>(pick(xWheelLeft, xWheelRight))
                : pick(0, 1)    ? xWheelAway
                                : xWheelToward);
    } else if (!s.anyHeld()) {
        s.moveTo(pick(0, windowWidth - 1), pick(0, windowHeight - 1));
    } else if (choice < 35) {
        s.moveTo(pick(reach.left, reach.right), pick(reach.top, reach.bottom));
    } else {
        s.moveTo(std::clamp(s.x() + pick(-15, 15), reach.left, reach.right),
                 std::clamp(s.y() + pick(-15, 15), reach.top, reach.bottom));
    }
}

class RandomSession : public testing::TestWithParam<unsigned> {};

} // namespace

TEST_P(RandomSession, MatchesTheReferenceModelLineByLine)
{
    const unsigned seed = GetParam();
    SCOPED_TRACE("seed " + std::to_string(seed) +
                 " (replay with ORVEX_SEEDS=" + std::to_string(seed) + ")");
    Running run({placedInside});
    ASSERT_TRUE(run.shown);
    // At most every fifth event, wherever the cube is in view.
    run.checkSteps(5);
    std::mt19937 random(seed);
    Session &s = run.session;
    // The screen as seen from the window, wherever the platform put it.
    Display *display = run.server.display();
    const Placement where = placement(display, run.viewer.window());
    const Reach reach{-where.x, -where.y,
                      DisplayWidth(display, DefaultScreen(display)) - 1 - where.x,
                      DisplayHeight(display, DefaultScreen(display)) - 1 - where.y};
    for (int i = 0; i < 400; ++i)
        randomStep(s, random, reach);
    for (unsigned button = xLeft; button <= xRight; ++button)
        if (s.held(button))
            s.release(button);

    EXPECT_TRUE(run.stepsMatched());
    EXPECT_TRUE(run.closesWithTheModelsTrace());
}

INSTANTIATE_TEST_SUITE_P(Drag, RandomSession, testing::ValuesIn(seeds()),
                         [](const auto &info) { return "Seed" + std::to_string(info.param); });
