// The window, its first frame, the library's options and the way it ends.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/syscall.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "checks.h"
#include "running.h"

using namespace harness;

TEST(Window, IsTitledOrvexWith640By480DrawingArea)
{
    Server server;
    Viewer viewer(server);
    ASSERT_TRUE(viewer.waitFirstFrame());

    EXPECT_EQ(title(server.display(), viewer.window()), "Orvex" + std::string(platform().titleAfter));
    const Placement where = placement(server.display(), viewer.window());
    EXPECT_EQ(where.width, 640);
    EXPECT_EQ(where.height, 480);
}

namespace {

// The first frame on a display of this kind: the turned cube as the oracle
// draws it, and the background at the corners and the top. The window
// starts one pixel off the screen's top-left corner. Both as the screen
// shows them (shownColour, image.h).
void expectFirstFrame(DisplayKind kind)
{
    Server server(kind);
    Viewer viewer(server);
    ASSERT_TRUE(viewer.waitFirstFrame());
    // The right edge as the frame first shows: a browser's overlay scroll
    // bar, for the page's status lines below the window, would lie over it
    // there and fade for seconds, which the oracle's wait below outlasts.
    const Capture first = viewer.capture();

    EXPECT_TRUE(showsView(viewer, View{}, testName()));
    const Capture shot = viewer.capture();
    const Colour blue = shownColour({0, 0, 255}, 0, shot.reversed);
    for (int x = 624; x < 640; ++x) {
        const std::uint8_t *p = first.pixel(x, 240);
        ASSERT_NE(p, nullptr) << "(" << x << ", 240) is off the screen";
        EXPECT_TRUE(p[0] == blue.r && p[1] == blue.g && p[2] == blue.b)
            << "at (" << x << ", 240) as the first frame showed: " << int(p[0]) << ", " << int(p[1])
            << ", " << int(p[2]);
    }
    for (auto [x, y] : {std::pair{1, 1}, {639, 1}, {1, 479}, {639, 479}, {320, 20}}) {
        const std::uint8_t *p = shot.pixel(x, y);
        ASSERT_NE(p, nullptr) << "(" << x << ", " << y << ") is off the screen";
        EXPECT_TRUE(p[0] == blue.r && p[1] == blue.g && p[2] == blue.b)
            << "at (" << x << ", " << y << "): " << int(p[0]) << ", " << int(p[1]) << ", "
            << int(p[2]);
    }
}

} // namespace

TEST(Window, FirstFrameShowsTheTurnedCubeOnPureBlue)
{
    expectFirstFrame(DisplayKind::Xvfb);
}

namespace {

// The first frame on the big-endian server as a browser shows it wrongly:
// the oracle's, each pixel then made as `wrong` makes it, told whether the
// pixel is the background's.
void expectKnownWrongFirstFrame(void (*wrong)(std::uint8_t *rgb, bool background))
{
    Server server(DisplayKind::BigEndian);
    Viewer viewer(server);
    ASSERT_TRUE(viewer.waitFirstFrame());
    const FrameMaker shown = [wrong](int width, int height, bool reversed) {
        ExpectedFrame frame = expectedFrame(View{}, width, height, reversed);
        const Colour blue = shownColour({0, 0, 255}, 0, reversed);
        for (size_t pixel = 0; pixel < frame.image.rgb.size(); pixel += 3) {
            std::uint8_t *rgb = &frame.image.rgb[pixel];
            wrong(rgb, rgb[0] == blue.r && rgb[1] == blue.g && rgb[2] == blue.b);
        }
        return frame;
    };
    EXPECT_TRUE(asAssertion(waitForFrame([&] { return viewer.capture(); }, shown, testName())));
}

} // namespace

// What a page says where the browser gives it no WebGL.
constexpr const char *noWebGl = "this browser gives the page no WebGL";

// A big-endian viewer's colours are whole there, the blue that a
// little-endian server loses among them; a little-endian viewer's show
// reversed instead.
TEST(Window, FirstFrameOnABigEndianServerShowsTheColoursItsByteOrderGives)
{
    SKIP_WITHOUT_KIND(DisplayKind::BigEndian);
    if (platform().noWebGlOnABigEndianServer) {
        // Known wrong, below the viewer: the page says it has no WebGL,
        // which fails here the day it has.
        Server server(DisplayKind::BigEndian);
        Viewer viewer(server);
        EXPECT_TRUE(waitUntil([&] { return viewer.errors().find(noWebGl) != std::string::npos; },
                              answerBound()))
            << "the page's standard error: " << viewer.errors();
        return;
    }
    // Known wrong, below the viewer: the oracle's frame with each pixel's
    // blue at full (Firefox), or with the cube all but white (WebKit),
    // which fails here the day it is right.
    if (platform().fullBlueOnABigEndianServer) {
        expectKnownWrongFirstFrame([](std::uint8_t *rgb, bool) { rgb[2] = 255; });
        return;
    }
    if (platform().paleCubeOnABigEndianServer) {
        expectKnownWrongFirstFrame([](std::uint8_t *rgb, bool background) {
            if (!background)
                rgb[0] = 251, rgb[1] = 250, rgb[2] = 255;
        });
        return;
    }
    expectFirstFrame(DisplayKind::BigEndian);
}

// Known wrong, below the viewer: there a little-endian viewer's frames are
// drawn, the pictures right, but the server reports none of them (DAMAGE),
// while a big-endian viewer's are reported (docs/big-endian-faults.md).
// Expected so that the tests notice the day it is fixed, when the kind can
// join the tests that wait for each step's frame (desktop_test.cpp). A
// resize is judged, which the viewer redraws.
TEST(Window, OnABigEndianServerOnlyABigEndianViewersFramesAreReported)
{
    SKIP_WITHOUT_KIND(DisplayKind::BigEndian);
    if (!platform().toldOfOutsideResize)
        GTEST_SKIP() << "this Wine is not told of a resize from outside (docs/wine-10-faults.md)";
    if (platform().noWebGlOnABigEndianServer || platform().fullBlueOnABigEndianServer ||
        platform().paleCubeOnABigEndianServer)
        GTEST_SKIP() << "the browser's pictures there are known wrong, as the first frame's test expects";
    Server server(DisplayKind::BigEndian);
    Viewer viewer(server);
    ASSERT_TRUE(viewer.waitFirstFrame());
    Frames frames(server, viewer.window());
    frames.mark();

    XResizeWindow(server.display(), viewer.window(), 300, 400);
    XSync(server.display(), False);
    ASSERT_TRUE(showsView(viewer, View{}, testName()));
    if (viewer.capture().reversed)
        EXPECT_EQ(frames.sinceMark(), 0) << "the fault is fixed: the kind's reportsFrames can be set";
    else
        EXPECT_GT(frames.sinceMark(), 0);
}

namespace {

// Every thread of the process asleep, its first in the call its platform's
// loop waits for the next event in (platform.h), as /proc says.
bool waitsForAnEvent(pid_t pid)
{
    const std::string task = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto &thread : std::filesystem::directory_iterator(task, error)) {
        const auto stat = processStat(std::stoi(thread.path().filename().string()));
        if (!stat || stat->state != 'S')
            return false;
    }
    long call = -1;
    std::istringstream(readFile(task + "/" + std::to_string(pid) + "/syscall")) >> call;
    return !error && call == platform().eventWaitCall;
}

// Each thread's id, state and the call it is in, for a failure's message.
std::string threads(pid_t pid)
{
    std::string said;
    const std::string task = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto &thread : std::filesystem::directory_iterator(task, error)) {
        const std::string id = thread.path().filename().string();
        const auto stat = processStat(std::stoi(id));
        said += "\n  " + id + " " + (stat ? stat->state : '?') + " " +
                readFile(thread.path() / "syscall").substr(0, 4);
    }
    return said;
}

} // namespace

// Between events the viewer sleeps: no idle callback, no timer. Once it has
// answered an event (the picture shows a notch, so the frames of its start
// are over), it draws no frame and uses no processor time for a while. A
// count of zero, which no load on the machine can make appear. Where the
// viewer is a page, the browser's processes are the browser's, busy or
// not: there the frames alone tell.
TEST(Window, SleepsBetweenEvents)
{
    Running run;
    ASSERT_TRUE(run.shown);
    Frames frames(run.server, run.viewer.window());
    run.session.moveTo(320, 240);
    run.session.notch(xWheelAway);
    ASSERT_TRUE(run.showsModel(testName()));
    // Where the window's damage does not tell the viewer's frames, the
    // page's word does, once it has told of the notch's frame.
    const bool pageTells = platform().repaintsByItself;
    if (pageTells) {
        ASSERT_TRUE(waitUntil([&] { return run.viewer.framesToldSinceLastLine() > 0; }, answerBound()))
            << "the page never said it drew the notch's frame";
    }

    // From when the kernel says the viewer waits for its next event.
    const bool waitSeen = platform().eventWaitCall != 0;
    if (waitSeen) {
        ASSERT_TRUE(waitUntil([&] { return waitsForAnEvent(run.viewer.pid()); }, answerBound()))
            << "the viewer never came to wait for an event; its threads (id, state, call):"
            << threads(run.viewer.pid());
    }
    frames.mark();
    const int told = run.viewer.framesTold();
    const auto before = processStat(run.viewer.pid());
    ASSERT_TRUE(before);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto after = processStat(run.viewer.pid());
    ASSERT_TRUE(after);
    EXPECT_EQ(pageTells ? run.viewer.framesTold() - told : frames.sinceMark(), 0)
        << "frames drawn with no event";
    if (waitSeen) {
        EXPECT_EQ(after->cpuTicks - before->cpuTicks, 0u) << "clock ticks used with no event";
    }
    EXPECT_TRUE(run.closesWithTheModelsTrace());
}

TEST(Window, GeometryOptionSetsThePositionButNotTheSize)
{
    SKIP_WITHOUT_COMMAND_LINE();
    Server server;
    // On Windows the position is the frame's: the drawing area lies inside
    // it by the frame's border and caption, as a window at +0+0 shows.
    int frameX = 0, frameY = 0;
    if (platform().positionsTheFrame) {
        Viewer atOrigin(server, {{"-geometry", "+0+0"}});
        ASSERT_TRUE(atOrigin.waitFirstFrame());
        const Placement origin = placement(server.display(), atOrigin.window());
        frameX = origin.x, frameY = origin.y;
        EXPECT_TRUE(frameX > 0 && frameY > frameX) << frameX << ", " << frameY;
        EXPECT_TRUE(closesCleanly(atOrigin));
    }
    Viewer viewer(server, {{"-geometry", "300x200+40+50"}});
    ASSERT_TRUE(viewer.waitFirstFrame());

    const Placement where = placement(server.display(), viewer.window());
    EXPECT_EQ(where.x, 40 + frameX);
    EXPECT_EQ(where.y, 50 + frameY);
    EXPECT_EQ(where.width, 640);
    EXPECT_EQ(where.height, 480);
    EXPECT_TRUE(showsView(viewer, View{}, testName()));
    EXPECT_TRUE(closesCleanly(viewer));
}

TEST(Window, ClosingEndsWithStatusZeroAndNoOutput)
{
    Server server;
    Viewer viewer(server);
    ASSERT_TRUE(viewer.waitFirstFrame());

    EXPECT_TRUE(closesCleanly(viewer));
    EXPECT_EQ(viewer.output(), "");
}

// Standard output to a file, as when it is redirected: the program's own
// bytes, each line ended as its platform ends them ("\r\n" on Windows),
// with no console in between to redraw them.
TEST(Window, OutputToAFileIsTheStatusLinesEndedAsThePlatformEndsThem)
{
    Server server;
    Viewer viewer(server);
    ASSERT_TRUE(viewer.waitFirstFrame());
    Session session(server, viewer.window());
    session.moveTo(320, 240);
    // Fully buffered, nothing shows until the end: the zoom says each
    // notch was handled, before the next goes (Firefox at times gives two
    // sent back to back as one).
    for (int notch = 0; notch < 2; ++notch) {
        session.notch(xWheelAway);
        ASSERT_TRUE(showsView(viewer, session.model.view, testName()));
    }

    ASSERT_TRUE(closesCleanly(viewer));
    EXPECT_EQ(viewer.output(), outputOf(platform(), session.model.lines));
}

TEST(Window, ResizedWindowShowsThePictureStretchedToItsShape)
{
    Server server;
    Viewer viewer(server);
    ASSERT_TRUE(viewer.waitFirstFrame());

    const bool told = platform().toldOfOutsideResize;
    // Narrower and taller, then wider and lower; no narrower than 500, as
    // Firefox's window gets.
    for (auto [width, height] : {std::pair{520, 400}, {800, 240}}) {
        XResizeWindow(server.display(), viewer.window(), width, height);
        XSync(server.display(), False);
        const std::string label =
            testName() + "-" + std::to_string(width) + "x" + std::to_string(height);
        const Verdict shown = waitForFrame(
            [&] { return viewer.capture(); },
            [&](int w, int h, bool reversed) {
                return afterOutsideResize(platform(), View{}, w, h, reversed);
            },
            label);
        EXPECT_TRUE(shown.matches) << width << "x" << height << (told ? "" : ", unresized")
                                   << ": " << shown.report;
        // The picture was judged at the size the window has: it must be the new one.
        const Placement where = placement(server.display(), viewer.window());
        EXPECT_EQ(where.width, width);
        EXPECT_EQ(where.height, height);
    }
}

struct Ignored {
    std::string name;
    std::vector<std::string> args;
    // Why Windows does otherwise, where it does.
    const char *x11Only = nullptr;
};

void PrintTo(const Ignored &ignored, std::ostream *out)
{
    *out << ignored.name;
}

class IgnoredArguments : public testing::TestWithParam<Ignored> {};

TEST_P(IgnoredArguments, LeaveTheViewerAsIfThereWereNone)
{
    SKIP_WITHOUT_COMMAND_LINE();
    if (!platform().x11Options && GetParam().x11Only)
        GTEST_SKIP() << GetParam().x11Only;
    Server server;
    Viewer viewer(server, {GetParam().args});
    ASSERT_TRUE(viewer.waitFirstFrame());

    EXPECT_TRUE(showsView(viewer, View{}, testName()));
    EXPECT_TRUE(closesCleanly(viewer));
    EXPECT_EQ(viewer.output(), "");
}

std::vector<std::string> manyArguments()
{
    std::vector<std::string> args;
    for (int i = 0; i < 5000; ++i)
        args.push_back("--argument-number-" + std::to_string(i) + std::string(100, 'x'));
    return args;
}

INSTANTIATE_TEST_SUITE_P(
    Window, IgnoredArguments,
    testing::Values(Ignored{"UnknownWords", {"--not-an-option", "extra", "-", "--"}},
                    Ignored{"VeryLongList", manyArguments(),
                            "a Windows command line holds at most 32767 characters"},
                    Ignored{"NotUtf8", {"caf\xe9", "\xff\xfe\x80", "-geometry\xc3", "\xc3\x28"}},
                    Ignored{"BetweenTheLibrarysOwn",
                            {"x", "-iconic", "y", "-sync", "z"},
                            "on Windows -iconic starts the window minimised, not as a hint"}),
    [](const auto &info) { return info.param.name; });

struct Rejection {
    std::string name;
    std::vector<std::string> args;
    std::string message; // part of the library's complaint
    bool x11Only = false;
};

class RejectedCommandLine : public testing::TestWithParam<Rejection> {};

TEST_P(RejectedCommandLine, EndsWithTheLibrarysMessageAndStatusOne)
{
    SKIP_WITHOUT_COMMAND_LINE();
    if (!platform().x11Options && GetParam().x11Only)
        GTEST_SKIP() << "-display names an X server, which Windows has not";
    Server server;
    Viewer viewer(server, {GetParam().args});

    EXPECT_TRUE(endedWith(viewer, 1));
    EXPECT_NE(viewer.errors().find(GetParam().message), std::string::npos) << viewer.errors();
    EXPECT_EQ(viewer.output(), "");
}

INSTANTIATE_TEST_SUITE_P(Window, RejectedCommandLine,
                         testing::Values(Rejection{"DisplayWithNoServer",
                                                   {"-display", ":4093"},
                                                   "failed to open display", true},
                                         Rejection{
                                             "DirectWithIndirect",
                                             {"-direct", "-indirect"},
                                             "-direct and -indirect cannot be both specified"}),
                         [](const auto &info) { return info.param.name; });

void PrintTo(const Rejection &rejection, std::ostream *out)
{
    *out << rejection.name;
}

namespace {

// A start that cannot work: no display at all, or one without OpenGL.
struct BadStart {
    std::string name;
    DisplayKind kind;
    std::vector<std::string> env;
    std::string message; // part of the complaint, natively
    // What a page says instead, where it cannot end its browser; none
    // where the page is never opened.
    std::string pageMessage = "";
};

void PrintTo(const BadStart &start, std::ostream *out)
{
    *out << start.name;
}

class BadStarts : public testing::TestWithParam<BadStart> {};

// How many of the picture's pixels show this colour.
long pixelsOf(const Capture &shot, Colour colour)
{
    long found = 0;
    for (int y = 0; y < shot.image.height; ++y)
        for (int x = 0; x < shot.image.width; ++x) {
            const std::uint8_t *p = shot.image.at(x, y);
            found += p[0] == colour.r && p[1] == colour.g && p[2] == colour.b;
        }
    return found;
}

// How many show the background's blue: none, where nothing could draw.
long bluePixels(const Capture &shot)
{
    return pixelsOf(shot, {0, 0, 255});
}

} // namespace

TEST_P(BadStarts, EndWithAMessageAndAFailingStatus)
{
    if (!platform().exitStatus && GetParam().pageMessage.empty())
        GTEST_SKIP() << "a browser that cannot start never opens the page: nothing of the viewer runs";
    Server server(GetParam().kind);
    Viewer viewer(server, {{}, GetParam().env});
    if (GetParam().kind == DisplayKind::NoGlx && platform().drawsWithoutGlx) {
        // Not a bad start there: the viewer draws as anywhere else.
        ASSERT_TRUE(viewer.waitFirstFrame());
        EXPECT_TRUE(closesCleanly(viewer));
    } else if (GetParam().kind == DisplayKind::NoGlx && platform().blackWebGlWithoutGlx) {
        // Known wrong, below the viewer: the page draws its first frame, says
        // so, and reports no error, and the window shows black, all but its
        // top-left pixel, which shows WebKit's grey (38, 38, 38). This fails
        // the day the frame shows, or the page is told it has no WebGL.
        ASSERT_TRUE(viewer.findWindow());
        ASSERT_TRUE(waitUntil([&] { return viewer.framesTold() > 0; }, answerBound()))
            << "the page never said it drew; its standard error: " << viewer.errors();
        bool black = false;
        const Capture shot = waitForPicture(
            [&] { return viewer.capture(); },
            [](const Capture &c) {
                const long all = static_cast<long>(c.image.width) * c.image.height;
                return all > 0 && pixelsOf(c, {0, 0, 0}) == all - 1 &&
                       c.image.at(0, 0)[0] == 38 && c.image.at(0, 0)[1] == 38 &&
                       c.image.at(0, 0)[2] == 38;
            },
            answerBound(), &black);
        EXPECT_TRUE(black) << pixelsOf(shot, {0, 0, 0}) << " black pixels of "
                           << shot.image.width * shot.image.height << ", "
                           << bluePixels(shot) << " of the background's blue";
        EXPECT_EQ(viewer.errors(), viewer.knownErrors());
        EXPECT_FALSE(viewer.closeAndWait().timedOut);
    } else if (!platform().exitStatus) {
        // The page says why it draws nothing, and its window stays, empty,
        // until it is closed.
        ASSERT_TRUE(waitUntil(
            [&] { return viewer.errors().find(GetParam().pageMessage) != std::string::npos; },
            answerBound()))
            << "the page's standard error: " << viewer.errors();
        ASSERT_TRUE(viewer.findWindow());
        const Capture shot = viewer.capture();
        ASSERT_GT(shot.image.width, 0);
        EXPECT_EQ(bluePixels(shot), 0) << "pixels of the background's blue, drawn without WebGL";
        EXPECT_FALSE(viewer.closeAndWait().timedOut);
    } else if (platform().x11Options) {
        EXPECT_TRUE(endedWith(viewer, 1));
        EXPECT_THAT(viewer.errors(), testing::HasSubstr(GetParam().message));
    } else if (GetParam().kind != DisplayKind::NoGlx) {
        // Wine finds no display to make a window on, and freeglut says so.
        EXPECT_TRUE(endedWith(viewer, 1));
        EXPECT_THAT(viewer.errors(), testing::HasSubstr("Failed to create a window (Orvex)!"));
    } else {
        // Known wrong, below the viewer: Wine without GLX gives the window
        // no OpenGL and reports no error, and freeglut on Windows does not
        // check that it got a pixel format. The viewer opens a window that
        // never shows a picture, and runs until it is closed. This fails,
        // so that it is seen, the day Wine or freeglut reports it.
        ASSERT_TRUE(viewer.findWindow());
        ASSERT_TRUE(waitUntil([&] { return viewable(server.display(), viewer.window()); }));
        // Once the viewer sleeps in its wait for events, it has handled its
        // window's first exposure: whatever it drew for it shows by now.
        // (Clicks gave no status line here under Wine 8 to say so, and under
        // Wine 10 the server reports the window drawn once all the same, so
        // its frame reports do not tell either.)
        ASSERT_TRUE(waitUntil([&] { return waitsForAnEvent(viewer.pid()); }, answerBound()))
            << threads(viewer.pid());
        EXPECT_TRUE(viewer.running());
        const Capture shot = viewer.capture();
        ASSERT_GT(shot.image.width, 0);
        EXPECT_EQ(bluePixels(shot), 0) << "pixels of the background's blue, drawn without OpenGL";
        EXPECT_TRUE(closesCleanly(viewer));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Window, BadStarts,
    testing::Values(BadStart{"NoDisplay", DisplayKind::Xvfb, {"DISPLAY="}, "failed to open display ''"},
                    BadStart{"DisplayWithoutOpenGl", DisplayKind::NoGlx, {},
                             "OpenGL GLX extension not supported by display",
                             noWebGl}),
    [](const auto &info) { return info.param.name; });
