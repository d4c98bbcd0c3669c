// How the harness reads a page from what each browser writes: the page's
// status lines, its errors, the notes of its start and the frames it says
// it drew told apart by the call that made each, the browser's own lines
// left out; and the window's title, which is the page's own.

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "launcher.h"
#include "process.h"

namespace {

// A page whose lines 2 to 5 make the four calls.
constexpr const char *page = "<title>Orvex floor</title><script>\n"
                             "  console.log(line);\n"
                             "  console.error(line);\n"
                             "  console.info(note);\n"
                             "  console.debug('frame drawn');\n"
                             "</script>\n";

struct Written {
    const char *browser;
    harness::Streams streams;
};

void PrintTo(const Written &written, std::ostream *out)
{
    *out << written.browser;
}

class PageConsole : public testing::TestWithParam<Written> {};

TEST_P(PageConsole, ToldApartByTheCallThatMadeEach)
{
    const harness::TempDir scratch;
    const std::string file = (scratch.path() / "page.html").string();
    std::ofstream(file) << page;
    const harness::Launcher *browser = harness::launcherNamed(GetParam().browser);
    ASSERT_NE(browser, nullptr);
    const harness::Streams read = browser->streams(file, GetParam().streams);
    EXPECT_EQ(read.out, "mouse x: 1, y:2\n");
    EXPECT_EQ(read.errors, "freeglut (orvex): no WebGL\n");
    EXPECT_EQ(read.notes, "start origin=1 drawn=2\n");
    EXPECT_EQ(read.frames, 1);
    EXPECT_EQ(read.framesAfterOut, 1);
    EXPECT_EQ(browser->title(file), "Orvex floor");
}

// Chromium logs every console message on standard error, with the line
// that made it; Firefox writes them on standard output, by kind; WebKit on
// standard error, by kind, with the address and line that made it.
INSTANTIATE_TEST_SUITE_P(
    Browsers, PageConsole,
    testing::Values(
        Written{.browser = "chromium",
                .streams = {.out = "",
                            .errors = "[1:1:1219/101500.0:INFO:CONSOLE:2] \"mouse x: 1, y:2\", "
                                      "source: http://127.0.0.1:8000/page.html (2)\n"
                                      "[1:1:1219/101500.0:INFO:CONSOLE:3] \"freeglut (orvex): "
                                      "no WebGL\", source: http://127.0.0.1:8000/page.html (3)\n"
                                      "[1:1:1219/101500.0:INFO:CONSOLE:4] \"start origin=1 "
                                      "drawn=2\", source: http://127.0.0.1:8000/page.html (4)\n"
                                      "[1:1:1219/101500.0:INFO:CONSOLE:5] \"frame drawn\", "
                                      "source: http://127.0.0.1:8000/page.html (5)\n"
                                      "[1:1:1219/101500.0:INFO:CONSOLE:2] \"another file's\", "
                                      "source: http://127.0.0.1:8000/orvex.js (2)\n"
                                      "[1:1:1219/101500.0:INFO:CONSOLE:5] \"frame drawn\", "
                                      "source: http://127.0.0.1:8000/other.js (5)\n"
                                      "[1:1:1219/101500.0:ERROR:gpu_init.cc(1)] the browser's\n"}},
        Written{.browser = "firefox",
                .streams = {.out = "console.log: \"mouse x: 1, y:2\"\n"
                                   "console.error: \"freeglut (orvex): no WebGL\"\n"
                                   "console.info: \"start origin=1 drawn=2\"\n"
                                   "console.debug: \"frame drawn\"\n"
                                   "console.warn: \"a warning\"\n"
                                   "the browser's own line\n",
                            .errors = "the browser's own error\n"}},
        Written{.browser = "webkit",
                .streams = {.out = "",
                            .errors = "http://127.0.0.1:8000/page.html?x=1:2:9: CONSOLE LOG "
                                      "mouse x: 1, y:2\n"
                                      "http://127.0.0.1:8000/page.html?x=1:3:9: CONSOLE ERROR "
                                      "freeglut (orvex): no WebGL\n"
                                      "http://127.0.0.1:8000/page.html?x=1:4:9: CONSOLE INFO "
                                      "start origin=1 drawn=2\n"
                                      "http://127.0.0.1:8000/page.html?x=1:5:9: CONSOLE DEBUG "
                                      "frame drawn\n"
                                      "http://127.0.0.1:8000/other.js:5:9: CONSOLE DEBUG "
                                      "frame drawn\n"
                                      "http://127.0.0.1:8000/other.js:2:9: CONSOLE LOG "
                                      "another file's\n"
                                      "http://127.0.0.1:8000/page.html:6:9: CONSOLE WARN "
                                      "a warning\n"
                                      "the browser's own line\n"}}),
    [](const testing::TestParamInfo<Written> &info) { return std::string(info.param.browser); });

} // namespace
