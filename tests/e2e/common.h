#pragma once

#include <gtest/gtest.h>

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

// A viewer showing its first frame, with a session to drive it.
struct Running {
    explicit Running(const std::vector<std::string> &args = {})
        : viewer(server, args), shown(viewer.waitFirstFrame()),
          session(server.display(), viewer.window())
    {
    }

    // Waits for the picture of the model's view; writes PNGs if it never comes.
    harness::Verdict frameMatchesModel(const std::string &label)
    {
        session.sync();
        return harness::waitForFrame(server.display(), viewer.window(), session.model.view, label);
    }

    harness::Xvfb server;
    harness::Viewer viewer;
    bool shown;
    harness::Session session;
};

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
