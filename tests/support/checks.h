#pragma once

// What every test judges the viewer by, as GoogleTest assertions that print
// their own report: the test's name, a trace line by line, a clean close,
// and a window's picture against the oracle.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "harness.h"

// The running test's name, fit for a file name.
std::string testName();

// Skips the running test, saying how to get what is missing, where this
// machine lacks what a kind of display needs (its entry's `missing`).
#define SKIP_WITHOUT_KIND(kind)                                                                    \
    if (const std::string lacking = harness::kindInfo(kind).missing(); !lacking.empty())           \
    GTEST_SKIP() << lacking

// Skips the running test where the viewer reads no command line (a page:
// platform.h), since what it tests is what the viewer does with one.
#define SKIP_WITHOUT_COMMAND_LINE()                                                                \
    if (!harness::platform().commandLine)                                                          \
    GTEST_SKIP() << "the viewer reads no command line here: a browser takes only the page's address"

// The two traces are the same; otherwise the first line they disagree on.
testing::AssertionResult sameLines(const std::vector<std::string> &actual,
                                   const std::vector<std::string> &expected);

// Every line of `actual` is one of `expected`, in the same order, each
// taken once: what a trace that may have merged some events shows.
testing::AssertionResult inOrderWithin(const std::vector<std::string> &actual,
                                       const std::vector<std::string> &expected);

// Closes the viewer as a window manager would; success when it exits with
// status 0 and writes nothing on standard error but what its platform
// writes at every start (launcher.h).
testing::AssertionResult closesCleanly(harness::Viewer &viewer);

// The viewer ended by itself with this exit status.
testing::AssertionResult endedWith(harness::Viewer &viewer, int code,
                                   harness::milliseconds timeout = harness::answerBound());

// The oracle's verdict, with its report and the pictures it wrote.
testing::AssertionResult asAssertion(const harness::Verdict &verdict);

// The viewer's window comes to show the view; `label` names the pictures
// written if not.
testing::AssertionResult showsView(const harness::Viewer &viewer, const harness::View &view,
                                   const std::string &label,
                                   harness::Expect expect = harness::Expect::Cube);

namespace harness {
// Names a display kind in test output, as GoogleTest prints a parameter.
inline void PrintTo(DisplayKind kind, std::ostream *out)
{
    *out << kindName(kind);
}
} // namespace harness
