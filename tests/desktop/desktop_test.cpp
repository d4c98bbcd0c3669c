// The same checks on every kind of display people run the viewer on: window
// managers, XWayland, VNC, nested servers, 16-bit screens and another
// rasteriser.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "running.h"

using namespace harness;

namespace {

class OnEveryKind : public testing::TestWithParam<DisplayKind> {};

std::string nameOf(const testing::TestParamInfo<DisplayKind> &info)
{
    return kindName(info.param);
}

} // namespace

TEST_P(OnEveryKind, OpensTheWindowAndDrawsTheFirstFrame)
{
    SKIP_WITHOUT_KIND(GetParam());
    Running run({{}, GetParam()});
    ASSERT_TRUE(run.shown);

    EXPECT_EQ(title(run.server.display(), run.viewer.window()), "Orvex");
    const Placement where = placement(run.server.display(), run.viewer.window());
    EXPECT_EQ(where.width, 640);
    EXPECT_EQ(where.height, 480);
    EXPECT_TRUE(run.showsModel(testName()));
    EXPECT_TRUE(closesCleanly(run.viewer));
    EXPECT_EQ(run.viewer.output(), "");
}

TEST_P(OnEveryKind, GesturesGiveTheExactTraceAndPicture)
{
    SKIP_WITHOUT_KIND(GetParam());
    Running run({{}, GetParam()});
    ASSERT_TRUE(run.shown);
    run.checkSteps();
    playOrbitNotchAndPan(run.session);

    EXPECT_TRUE(run.stepsMatched());
    EXPECT_TRUE(run.showsModel(testName()));
    EXPECT_TRUE(run.closesWithTheModelsTrace());
}

namespace {

// Every kind where OpenGL draws (a display without it is a bad start) and
// the server reports every frame, which each step waits for.
std::vector<DisplayKind> kindsThatReportFrames()
{
    std::vector<DisplayKind> kinds;
    for (DisplayKind kind : kindsWhere(&DisplayKindInfo::openGl))
        if (kindInfo(kind).reportsFrames)
            kinds.push_back(kind);
    return kinds;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Desktop, OnEveryKind, testing::ValuesIn(kindsThatReportFrames()), nameOf);

namespace {

class HostDies : public testing::TestWithParam<DisplayKind> {};

} // namespace

// The compositor under XWayland, or the X server a nested one shows in,
// killed: the viewer's display goes with it.
TEST_P(HostDies, ViewerEndsWithTheLibrarysMessageAndNothingIsLeft)
{
    SKIP_WITHOUT_KIND(GetParam());
    std::optional<Running> run(std::in_place, RunningOptions{{}, GetParam()});
    ASSERT_TRUE(run->shown);
    const std::vector<pid_t> started = run->server.processes();
    ASSERT_GE(started.size(), 2u) << "the host and its X server should both be running";
    std::vector<std::string> displays{run->server.name()};
    if (!run->server.hostName().empty())
        displays.push_back(run->server.hostName());

    run->server.crashHost();
    EXPECT_TRUE(endedWith(run->viewer, 1));
    EXPECT_THAT(run->viewer.errors(), testing::HasSubstr(displays.front()));
    run.reset();
    for (pid_t pid : started)
        EXPECT_TRUE(gone(pid)) << "process " << pid << " is left";
    // Killed outright, a server leaves its socket: other programs that look
    // for a free display would trip over it.
    for (const std::string &display : displays)
        EXPECT_FALSE(socketLeftBehind(display)) << "the socket of " << display << " is left";
}

INSTANTIATE_TEST_SUITE_P(Desktop, HostDies,
                         testing::ValuesIn(kindsWhere(&DisplayKindInfo::hostCanDie)), nameOf);
