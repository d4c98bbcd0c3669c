// The faults found in Emscripten beneath the web build (docs/web-faults.md),
// each in its smallest case, a page of its own (probes/), opened in the
// browser as the viewer's page is. Each check expects the wrong result as
// it is and says why, so that it fails the day Emscripten fixes the fault:
// then the work-around in web/ can go, and the check with it. The
// Emscriptens of Debian 12 and 13 have each fault alike, so no expectation
// depends on the version; a failing check names the one the probe printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

// The first of `lines`, from the `from`th on, that starts with `start`; ""
// if none does.
std::string firstStarting(const std::vector<std::string> &lines, size_t from,
                          const std::string &start)
{
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0)
            return lines[i];
    return "";
}

// One probe's page in the browser, its output line by line.
class Probe {
  public:
    explicit Probe(const std::string &name)
        : viewer(server, {.binary = std::string(ORVEX_WEB_PROBES) + "/" + name + ".html",
                          .lineBuffered = true})
    {
    }

    // The first line the page printed that starts with `start`; "" if
    // none. The first call waits for it, a later one reads what is there.
    std::string line(const std::string &start) const
    {
        std::string found;
        waitUntil([&] { return !(found = firstStarting(viewer.outputLines(), 0, start)).empty(); },
                  waited_ ? milliseconds(0) : viewer.startBound());
        waited_ = true;
        return found;
    }

    // The Emscripten the probe was built with, as its first line names it.
    std::string emscripten() const { return line("emscripten "); }

    // Everything printed so far, for a report.
    std::string printed() const
    {
        std::string all;
        for (const std::string &line : viewer.outputLines())
            all += "  " + line + "\n";
        const std::string errors = viewer.errors();
        return errors.empty() ? all : all + "and on standard error:\n" + errors;
    }

    Server server;
    Viewer viewer;

  private:
    mutable bool waited_ = false;
};

// The probe's input page, shown and ready for XTest's pointer.
class GlutInput : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(probe.viewer.waitFirstFrame());
        ASSERT_FALSE(probe.emscripten().empty()) << probe.printed();
        pointer.emplace(probe.server.display(), probe.viewer.window());
    }

    // Sends what `send` sends and returns the first line printed after it
    // that starts with `start`; "" if none came.
    std::string after(const std::function<void()> &send, const std::string &start)
    {
        const size_t before = probe.viewer.outputLines().size();
        send();
        pointer->sync();
        std::string found;
        waitUntil(
            [&] {
                return !(found = firstStarting(probe.viewer.outputLines(), before, start)).empty();
            },
            answerBound());
        return found;
    }

    static std::string at(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    // The line the probe prints for a press of this GLUT button.
    static std::string pressed(GlutButton button)
    {
        return "button " + std::to_string(button) + " down";
    }

    Probe probe{"glut_input"};
    std::optional<Pointer> pointer;
};

} // namespace

TEST_F(GlutInput, MotionCallbackGetsThePreviousPosition)
{
    // library_glut.js keeps the position before the event and calls the
    // motion callback with it, not with where the pointer went: freeglut
    // on X gives where it went.
    const int fromX = 100, fromY = 100, toX = 200, toY = 150;
    pointer->moveTo(fromX, fromY);
    ASSERT_NE(after([&] { pointer->press(xLeft); }, pressed(glutLeft)), "") << probe.printed();
    const std::string moved = after([&] { pointer->moveTo(toX, toY); }, "motion to ");
    pointer->release(xLeft);
    EXPECT_EQ(moved, "motion to " + at(fromX, fromY))
        << probe.emscripten() << "'s GLUT now gives the motion callback "
        << (moved == "motion to " + at(toX, toY) ? "where the pointer went, as X does"
                                                 : "another position")
        << ":\n"
        << probe.printed()
        << "With nothing else of docs/web-faults.md's input faults left, the web layer's "
           "own GLUT (web/glut.cpp, web/page.js) may give way to Emscripten's; drop this check.";
}

TEST_F(GlutInput, WheelNotchIsAPressWithNoRelease)
{
    // library_glut.js calls the mouse callback once a wheel event, with
    // GLUT_DOWN: freeglut on X gives each notch as a press and a release.
    // A click sent after the notch bounds the wait for its release: the
    // lines before the click's are the notch's.
    const int x = 320, y = 240;
    pointer->moveTo(x, y);
    const size_t before = probe.viewer.outputLines().size();
    const std::string press = after(
        [&] {
            pointer->press(xWheelAway);
            pointer->release(xWheelAway);
        },
        "button ");
    ASSERT_TRUE(press.rfind(pressed(glutWheelAway), 0) == 0 ||
                press.rfind(pressed(glutWheelToward), 0) == 0)
        << probe.printed();
    // The click's press is the first line after the notch's.
    const std::string click = after(
        [&] {
            pointer->press(xLeft);
            pointer->release(xLeft);
        },
        pressed(glutLeft));
    ASSERT_NE(click, "") << probe.printed();
    const std::vector<std::string> lines = probe.viewer.outputLines();
    const auto end = std::find(lines.begin() + static_cast<long>(before), lines.end(), click);
    const std::vector<std::string> notch(lines.begin() + static_cast<long>(before), end);
    EXPECT_EQ(notch, std::vector<std::string>{press})
        << probe.emscripten() << "'s GLUT now gives a wheel notch otherwise:\n"
        << probe.printed()
        << "If a press and a release, the web layer's own GLUT (web/glut.cpp) no longer "
           "stands in for that; drop this check (docs/web-faults.md).";
}

TEST_F(GlutInput, WheelAwayGivesTheButtonTheBrowsersLegacyEventSays)
{
    // X's button 4, the wheel turned away from the user, is GLUT's
    // glutWheelAway in freeglut. library_glut.js listens to both browsers' legacy
    // wheel events and flips their sign, which is right for Firefox's
    // DOMMouseScroll (detail, positive toward the user) and wrong for
    // Chromium's and WebKit's mousewheel (wheelDelta, positive away from
    // the user).
    const bool domMouseScroll = platform().domMouseScroll;
    const GlutButton given = domMouseScroll ? glutWheelAway : glutWheelToward;
    const int x = 320, y = 240;
    pointer->moveTo(x, y);
    const std::string press = after(
        [&] {
            pointer->press(xWheelAway);
            pointer->release(xWheelAway);
        },
        "button ");
    EXPECT_EQ(press, pressed(given) + " at " + at(x, y))
        << probe.emscripten() << "'s GLUT now turns "
        << (domMouseScroll ? "DOMMouseScroll" : "mousewheel") << " otherwise:\n"
        << probe.printed() << "If the wheel turned away gives GLUT's button " << glutWheelAway
        << " in every browser, as freeglut does on X, the web layer's own GLUT (web/glut.cpp) "
           "no longer stands in for that; drop this check (docs/web-faults.md).";
}

TEST_F(GlutInput, RightButtonOpensTheBrowsersMenu)
{
    // library_glut.js prevents the default of the button's mousedown and
    // mouseup, not of the contextmenu event that follows, which opens the
    // browser's menu over the page. The probe's listener on the window,
    // the last to see the event, says whether any listener kept it shut.
    const int x = 320, y = 240;
    pointer->moveTo(x, y);
    const std::string menu = after(
        [&] {
            pointer->press(xRight);
            pointer->release(xRight);
        },
        "menu ");
    EXPECT_EQ(menu, "menu opens")
        << probe.emscripten() << "'s GLUT now keeps the browser's menu shut:\n"
        << probe.printed()
        << "The web layer (web/page.js) no longer stands in for that; drop this check "
           "(docs/web-faults.md).";
}
