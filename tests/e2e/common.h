#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "session.h"

// The running test's name, fit for a file name.
inline std::string testName()
{
    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char &c : name)
        if (c == '/')
            c = '_';
    return name;
}

// A viewer showing its first frame, with a session to drive it. With
// awaitLines, its output is line-buffered and each event waits for its line.
struct Running {
    explicit Running(const std::vector<std::string> &args = {},
                     harness::DisplayKind kind = harness::DisplayKind::Xvfb,
                     bool awaitLines = false)
        : server(kind), viewer(server, args, {}, harness::viewerBinary(), awaitLines),
          shown(viewer.waitFirstFrame() && settled()),
          session(server.display(), viewer.window(), awaitLines ? &viewer : nullptr)
    {
    }

    // Waits for the picture of the model's view; writes PNGs if it never comes.
    harness::Verdict frameMatchesModel(const std::string &label)
    {
        session.sync();
        return harness::waitForFrame(server.display(), viewer.window(), session.model.view, label);
    }

    bool settled()
    {
        server.settle(viewer.window());
        return true;
    }

    harness::Server server;
    harness::Viewer viewer;
    bool shown;
    harness::Session session;
};

// An orbit, a wheel notch in and a pan, each drag started inside the window.
inline void playOrbitNotchAndPan(harness::Session &s)
{
    s.moveTo(300, 200);
    s.press(1);
    s.moveTo(330, 180);
    s.moveTo(370, 230);
    s.release(1);
    s.notch(4);
    s.moveTo(200, 260);
    s.press(1);
    s.press(3);
    s.moveTo(230, 240);
    s.moveTo(250, 300);
    s.release(3);
    s.release(1);
}

// Whether a process is gone: no such process, or only a zombie left.
inline bool gone(pid_t pid)
{
    const auto process = harness::processStat(pid);
    return !process || !process->alive();
}

inline bool goneWithin(pid_t pid, harness::milliseconds timeout)
{
    return harness::waitUntil([&] { return gone(pid); }, timeout);
}

// The first line the two traces disagree on, or "" if they match.
inline std::string firstDifference(const std::vector<std::string> &actual,
                                   const std::vector<std::string> &expected)
{
    for (size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const std::string a = i < actual.size() ? actual[i] : "(missing)";
        const std::string e = i < expected.size() ? expected[i] : "(missing)";
        if (a != e)
            return "line " + std::to_string(i + 1) + " of " + std::to_string(expected.size()) +
                   ": got \"" + a + "\", expected \"" + e + "\"";
    }
    return "";
}

// Closes the viewer as a window manager would; success when it exits with
// status 0 and writes nothing on standard error.
inline testing::AssertionResult closesCleanly(harness::Viewer &viewer)
{
    const harness::ExitStatus status = viewer.closeAndWait();
    const std::string errors = viewer.errors();
    if (status.exited && status.code == 0 && errors.empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the viewer ended with " << status.describe() << "; standard error:\n"
           << errors;
}
