// The same checks on every kind of display people run the viewer on: window
// managers, XWayland, VNC, nested servers, 16-bit screens and another
// rasteriser.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common.h"
#include "oracle.h"

using namespace harness;

namespace {

class OnEveryKind : public testing::TestWithParam<DisplayKind> {};

} // namespace

TEST_P(OnEveryKind, OpensTheWindowAndDrawsTheFirstFrame)
{
    Running run({}, GetParam(), true);
    ASSERT_TRUE(run.shown) << run.viewer.errors();

    char *title = nullptr;
    // Xlib allocates the name it hands back, hence the XFree once it has been compared.
    ASSERT_TRUE(XFetchName(run.server.display(), run.viewer.window(), &title));
    EXPECT_STREQ(title, "Orvex");
    XFree(title);
    const Placement where = placement(run.server.display(), run.viewer.window());
    EXPECT_EQ(where.width, 640);
    EXPECT_EQ(where.height, 480);
    const Verdict verdict = run.frameMatchesModel(testName());
    EXPECT_TRUE(verdict.matches) << verdict.report;
    EXPECT_TRUE(closesCleanly(run.viewer));
    // Lines are printed by the mouse callbacks alone and no event was sent, so the output stays
    // empty. It is read after the close, when nothing more can be written.
    EXPECT_EQ(run.viewer.output(), "");
}

TEST_P(OnEveryKind, GesturesGiveTheExactTraceAndPicture)
{
    Running run({}, GetParam(), true);
    ASSERT_TRUE(run.shown) << run.viewer.errors();
    // This should print 12 lines: four for the orbit, two for the notch and six for the pan. The
    // moves made with no button held print none, as the viewer registers no passive-motion
    // callback.
    playOrbitNotchAndPan(run.session);

    const Verdict verdict = run.frameMatchesModel(testName());
    EXPECT_TRUE(verdict.matches) << verdict.report;
    EXPECT_TRUE(closesCleanly(run.viewer));
    // Compared only after the viewer has ended, so that a surplus line at the very end would show
    // up too.
    EXPECT_EQ(firstDifference(run.viewer.outputLines(), run.session.model.lines), "");
}

INSTANTIATE_TEST_SUITE_P(Desktop, OnEveryKind,
                         testing::Values(DisplayKind::Xvfb, DisplayKind::WindowManager,
                                         DisplayKind::XWayland, DisplayKind::Vnc,
                                         DisplayKind::Nested, DisplayKind::Depth16,
                                         DisplayKind::Softpipe),
                         [](const auto &info) { return std::string(kindName(info.param)); });

namespace {

class HostDies : public testing::TestWithParam<DisplayKind> {};

} // namespace

// The compositor under XWayland, or the X server a nested one shows in,
// killed: the viewer's display goes with it.
TEST_P(HostDies, ViewerEndsWithTheLibrarysMessageAndNothingIsLeft)
{
    Running run({}, GetParam(), true);
    ASSERT_TRUE(run.shown) << run.viewer.errors();
    // The processes and the display's name are noted while the server is still up, to be checked
    // once it is down.
    const std::vector<pid_t> started = run.server.processes();
    const std::string display = run.server.name();

    run.server.crashHost();
    const ExitStatus status = run.viewer.wait(milliseconds(2000));
    // When the connection breaks, Xlib's default handler writes a message naming the display and
    // exits with status 1, so an ordinary exit is expected here, not a death by signal.
    EXPECT_TRUE(status.exited && status.code == 1) << status.describe();
    EXPECT_THAT(run.viewer.errors(), testing::HasSubstr(display));
    // Each process gets its own 5 seconds, and a zombie counts as gone.
    for (pid_t pid : started)
        EXPECT_TRUE(goneWithin(pid, milliseconds(5000))) << "process " << pid << " is left";
}

// These two kinds run inside another display server, which is the host that gets killed.
INSTANTIATE_TEST_SUITE_P(Desktop, HostDies,
                         testing::Values(DisplayKind::XWayland, DisplayKind::Nested),
                         [](const auto &info) { return std::string(kindName(info.param)); });
