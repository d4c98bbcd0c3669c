// Faults and load: the server dying under the viewer, floods of input, many
// starts and stops, and viewers that crash or hang inside a test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "running.h"

using namespace harness;
using testing::HasSubstr;

namespace {

// The processes this test process has started and not yet reaped.
std::vector<pid_t> children()
{
    std::vector<pid_t> found;
    for (const ProcessStat &process : allProcesses())
        if (process.parent == getpid())
            found.push_back(process.pid);
    return found;
}

} // namespace

TEST(Faults, ViewerEndsWithTheLibrarysMessageWhenTheServerDies)
{
    Server server;
    Viewer viewer(server);
    ASSERT_TRUE(viewer.waitFirstFrame());
    const std::string display = server.name();

    server.crash();
    if (platform().exitStatus) {
        EXPECT_TRUE(endedWith(viewer, 1));
        EXPECT_THAT(viewer.errors(), HasSubstr(display));
    } else {
        // A page says nothing of it: the browser goes, and all it ran.
        EXPECT_FALSE(viewer.wait().timedOut) << "the browser outlived its X server";
        EXPECT_TRUE(waitUntil([&] { return viewer.processes().empty(); }, answerBound()))
            << viewer.processes().size() << " of the browser's processes outlived it";
    }
}

TEST(Faults, FloodOfMotionsLosesNoLineAndEndsOnTheRightPicture)
{
    Running run({.args = {"-geometry", "+0+0"}, .flood = true});
    ASSERT_TRUE(run.shown);
    Session &s = run.session;
    const int moves = 20000; // each to a new position
    s.moveTo(320, 240);
    s.press(xLeft);
    for (int i = 0; i < moves; ++i)
        s.moveTo(100 + i % 401, 100 + (i / 401) % 300);
    s.release(xLeft);

    if (!platform().coalescesMoves) {
        EXPECT_TRUE(run.showsModel(testName()));
        EXPECT_TRUE(run.closesWithTheModelsTrace());
        // A line for each move, the press and the release; none for the
        // moves where the library loses the held button (platform.h).
        const bool heard = !platform().losesHeldButtons;
        EXPECT_EQ(run.viewer.outputLines().size(), (heard ? moves : 0) + 2u);
        return;
    }
    // Windows merges the moves queued behind one another into the last of
    // them: the viewer reports some of the moves, in order, the press and
    // the release, and shows the view those moves give.
    s.sync();
    ASSERT_TRUE(run.viewer.waitForLastLine(s.model.lines.back(), milliseconds(120000)))
        << run.viewer.outputLines().size() << " lines, the last \""
        << (run.viewer.outputLines().empty() ? "" : run.viewer.outputLines().back()) << "\"";
    const std::vector<std::string> reported = run.viewer.outputLines();
    EXPECT_TRUE(inOrderWithin(reported, s.model.lines));
    EXPECT_EQ(reported.front(), s.model.lines.front());
    Model seen;
    seen.button(glutLeft, true, 320, 240);
    for (size_t i = 1; i + 1 < reported.size(); ++i) {
        int x = 0, y = 0;
        ASSERT_TRUE(statusPosition(reported[i], x, y)) << reported[i];
        seen.drag(x, y);
    }
    seen.button(glutLeft, false, s.x(), s.y());
    EXPECT_EQ(seen.lines, reported);
    EXPECT_TRUE(showsView(run.viewer, seen.view, testName()));
    EXPECT_TRUE(closesCleanly(run.viewer));
}

// Windows merges a move only into a move queued just before it: with a
// notch between every two, none can merge, so there, as everywhere, each
// move of the flood is the viewer's to report, and a line lost is seen.
TEST(Faults, FloodOfMotionsBetweenNotchesLosesNoLine)
{
    Running run({.args = {"-geometry", "+0+0"}, .flood = true, .linesInAFile = true});
    ASSERT_TRUE(run.shown);
    Session &s = run.session;
    s.moveTo(320, 240);
    s.press(xLeft);
    for (int i = 0; i < 200; ++i) {
        s.moveTo(100 + i % 401, 100 + (i / 401) % 300);
        // A step out undoes a step in only nearly: each way by turns, as
        // keeps the eye where it started.
        s.notch(s.model.view.eye[2] < View{}.eye[2] ? xWheelToward : xWheelAway);
    }
    s.release(xLeft);
    if (platform().mergesNotches || platform().notchesOvertakePointerEvents) {
        // Known wrong, below the viewer (docs/web-faults.md), each so that
        // the test notices the day it is not. Where notches merge, they come
        // as fewer wheel events, each the sum of those it merged, so that a
        // notch away and one toward cancel, and lines are lost. Where they
        // overtake, some reach the page before the moves or the press sent
        // ahead of them, and their lines say the buttons of before.
        s.sync();
        const std::string released = s.model.lines.back();
        ASSERT_TRUE(waitUntil([&] {
            const auto lines = run.viewer.outputLines();
            return std::find(lines.begin(), lines.end(), released) != lines.end();
        })) << "the release was never reported";
        if (platform().mergesNotches)
            EXPECT_LT(run.viewer.outputLines().size(), s.model.lines.size())
                << "no notch was merged: the platform no longer merges them (mergesNotches)";
        else
            EXPECT_FALSE(sameLines(run.viewer.outputLines(), s.model.lines))
                << "every notch came in its order: the platform no longer lets them overtake "
                   "(notchesOvertakePointerEvents)";
        EXPECT_TRUE(closesCleanly(run.viewer));
        return;
    }
    EXPECT_TRUE(run.showsModel(testName()));
    EXPECT_TRUE(run.closesWithTheModelsTrace());
}

TEST(Faults, FiftyStartsAndClosesLeaveNothingBehind)
{
    std::string display;
    {
        Server server;
        display = server.name();
        const int cycles = affordableStarts(platform(), 50);
        for (int cycle = 0; cycle < cycles; ++cycle) {
            Viewer viewer(server);
            ASSERT_TRUE(viewer.waitFirstFrame()) << "cycle " << cycle;
            ASSERT_TRUE(closesCleanly(viewer)) << "cycle " << cycle;
        }
        EXPECT_EQ(children(), std::vector<pid_t>{server.pid()});
    }
    EXPECT_EQ(children(), std::vector<pid_t>{});
    // Another test's server may take the number at once: a socket there that
    // answers is its own.
    EXPECT_TRUE(waitUntil([&] { return !socketLeftBehind(display); }))
        << "the socket of " << display << " is left";
}

TEST(Faults, CrashedViewerIsReportedAsAFailure)
{
    Server server;
    Viewer viewer(server);
    ASSERT_TRUE(viewer.waitFirstFrame());

    ASSERT_TRUE(signalProcess(viewer.pid(), SIGABRT));
    const testing::AssertionResult closed = closesCleanly(viewer);
    EXPECT_FALSE(closed);
    std::vector<testing::Matcher<const char *>> reports;
    for (const std::string &report : abortReports(platform()))
        reports.push_back(HasSubstr(report));
    EXPECT_THAT(closed.message(), testing::AnyOfArray(reports));
}

TEST(Faults, HungViewerIsReportedAndEveryProcessStillEnds)
{
    pid_t serverPid = 0, viewerPid = 0;
    {
        Server server;
        Viewer viewer(server);
        ASSERT_TRUE(viewer.waitFirstFrame());
        serverPid = server.pid(), viewerPid = viewer.pid();

        ASSERT_TRUE(signalProcess(viewerPid, SIGSTOP));
        // Stopped, it cannot answer the close: the check must say so.
        const testing::AssertionResult closed = closesCleanly(viewer);
        EXPECT_FALSE(closed);
        EXPECT_THAT(closed.message(), HasSubstr("still running"));
    }
    EXPECT_TRUE(gone(viewerPid));
    EXPECT_TRUE(gone(serverPid));
}

// Killed outright, the test leaves nothing: its server ends and takes its
// socket and lock with it, and its scratch folders go.
TEST(Faults, NothingIsLeftWhenTheTestProcessItselfDies)
{
    struct Left {
        pid_t server, viewer;
        char display[32], scratch[256];
    };
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        // A test that dies abruptly, with its server and viewer running. It
        // ends here whatever happens: never back into the suite's own run.
        try {
            close(fds[0]);
            Server server;
            Viewer viewer(server);
            viewer.waitFirstFrame();
            const TempDir mine;
            Left left{server.pid(), viewer.pid(), {}, {}};
            std::snprintf(left.display, sizeof left.display, "%s", server.name().c_str());
            std::snprintf(left.scratch, sizeof left.scratch, "%s",
                          mine.path().parent_path().c_str());
            if (write(fds[1], &left, sizeof left) == sizeof left)
                kill(getpid(), SIGKILL);
        } catch (...) {
        }
        _exit(2);
    }
    close(fds[1]);
    Left left{};
    const ssize_t got = read(fds[0], &left, sizeof left);
    close(fds[0]);
    int status = 0;
    waitpid(test, &status, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof left));
    EXPECT_TRUE(waitUntil([&] { return gone(left.server); })) << "Xvfb outlived its test";
    EXPECT_TRUE(waitUntil([&] { return gone(left.viewer); })) << "the viewer outlived its test";
    // The display's number may be another server's by now, with a socket
    // that answers and a lock that names it.
    EXPECT_TRUE(waitUntil([&] { return !socketLeftBehind(left.display); }))
        << "the socket of " << left.display << " is left";
    EXPECT_TRUE(waitUntil([&] { return !lockLeftBy(left.display, left.server); }))
        << "the lock of " << left.display << " is left";
    EXPECT_TRUE(waitUntil([&] { return !std::filesystem::exists(left.scratch); }))
        << left.scratch << " is left";
}
