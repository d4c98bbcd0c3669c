// What every test judges the viewer by.

#include "checks.h"

#include <algorithm>

// Turns what the tests observe into GoogleTest assertion results whose failure text carries the
// evidence. The trace checks compare vectors of lines, the two exit checks wait for the viewer to
// end before they read its standard error, and the picture check passes the verdict of
// waitForFrame through asAssertion.
std::string testName()
{
    // This is null outside a running test, so testName() may be called only from within one.
    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterized tests have slashes in their names, which would read as folders in a path:
    // Suite/Name.Case/0 becomes Suite_Name.Case_0.
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

testing::AssertionResult sameLines(const std::vector<std::string> &actual,
                                   const std::vector<std::string> &expected)
{
    for (size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const std::string a = i < actual.size() ? actual[i] : "(missing)";
        const std::string e = i < expected.size() ? expected[i] : "(missing)";
        if (a != e)
            return testing::AssertionFailure() << "line " << i + 1 << " of " << expected.size()
                                               << ": got \"" << a << "\", expected \"" << e << "\"";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult inOrderWithin(const std::vector<std::string> &actual,
                                       const std::vector<std::string> &expected)
{
    size_t next = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        // next only moves forward, passing over expected lines that the trace lacks. With A, B, C
        // expected, the trace A, C passes, but C, A fails at its second line, since next is
        // already 3. An empty trace passes.
        while (next < expected.size() && expected[next] != actual[i])
            ++next;
        if (next == expected.size())
            return testing::AssertionFailure() << "line " << i + 1 << " of " << actual.size()
                                               << ", \"" << actual[i]
                                               << "\", is not among the expected lines after "
                                                  "those before it";
        ++next;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult closesCleanly(harness::Viewer &viewer)
{
    const harness::ExitStatus status = viewer.closeAndWait();
    const std::string errors = viewer.errors();
    // Standard error must equal knownErrors() exactly, so one extra line fails the check even when
    // the exit status is 0.
    if (status.exited && status.code == 0 && errors == viewer.knownErrors())
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the viewer ended with " << status.describe() << "; standard error:\n"
           << errors << "\nexpected on standard error:\n"
           << viewer.knownErrors();
}

testing::AssertionResult endedWith(harness::Viewer &viewer, int code, harness::milliseconds timeout)
{
    const harness::ExitStatus status = viewer.wait(timeout);
    // Standard error does not decide the result here, unlike in closesCleanly; it only goes into
    // the report.
    if (status.exited && status.code == code)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the viewer ended with " << status.describe()
                                       << ", expected exit status " << code << "; standard error:\n"
                                       << viewer.errors();
}

testing::AssertionResult asAssertion(const harness::Verdict &verdict)
{
    if (verdict.matches)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << verdict.report;
}

testing::AssertionResult showsView(const harness::Viewer &viewer, const harness::View &view,
                                   const std::string &label, harness::Expect expect)
{
    return asAssertion(harness::waitForFrame(viewer, view, label, expect));
}
