// The viewer under a real window manager (openbox): closed from a taskbar,
// maximized, started iconified, placed with decorations around it, and the
// manager dying and coming back under it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <array>

#include "common.h"
#include "oracle.h"

using namespace harness;

namespace {

// A request to the window manager about a window, sent to the root window
// as taskbars and pagers send it (source 2: a pager).
void askManager(Display *display, Window window, const char *request,
                std::array<long, 4> data = {0, 0, 0, 0})
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, request, False);
    event.xclient.format = 32;
    // The message carries five items and a request sets the first four; the fifth stays zero from
    // the event's initialiser.
    for (size_t i = 0; i < data.size(); ++i)
        event.xclient.data.l[i] = data[i];
    // A manager selects for substructure redirection on the root, so this mask is what brings the
    // event to it.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Xlib buffers requests: without the sync the event could stay in this process while the test
    // waits on the viewer alone, with no further X call to flush it.
    XSync(display, False);
}

// The items differ in order between requests: here the time comes first and the source second,
// while a state change has its source last.
void askManagerToClose(Display *display, Window window)
{
    askManager(display, window, "_NET_CLOSE_WINDOW", {CurrentTime, 2});
}

// A window property of 32-bit items; empty when it is not set.
std::vector<long> property(Display *display, Window window, const char *name, Atom type)
{
    Atom actualType;
    int format;
    unsigned long count = 0, after;
    unsigned char *data = nullptr;
    std::vector<long> values;
    // Reads at most 16 items from the start. A property that is not set, or that has another type
    // than the one asked for, still gives Success, but with no items, so the result is empty.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 16, False, type,
                           &actualType, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands over items of format 32 as an array of long, even where a long has 64 bits;
        // reading them as 32-bit integers would go wrong there.
        const long *items = reinterpret_cast<const long *>(data);
        values.assign(items, items + count);
    }
    if (data)
        XFree(data);
    return values;
}

// The manager's frame around the window: its ancestor just under the root.
Window frameOf(Display *display, Window window)
{
    // Climbs one parent at a time. A window framed as root > frame > window gives the frame in the
    // second round; one directly under the root gives itself in the first, which is how the tests
    // tell an unmanaged window.
    for (;;) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return 0;
        // The list of children is not used, but each query allocates one that the caller has to
        // free.
        if (children)
            XFree(children);
        if (parent == root)
            return window;
        window = parent;
    }
}

bool viewable(Display *display, Window window)
{
    XWindowAttributes attributes;
    // IsViewable needs every ancestor mapped too, so a mapped window inside an unmapped frame does
    // not count.
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

} // namespace

TEST(WindowManager, TaskbarsCloseRequestEndsTheViewerWithStatusZero)
{
    Running run({}, DisplayKind::WindowManager, true);
    ASSERT_TRUE(run.shown) << run.viewer.errors();
    run.session.moveTo(320, 240);
    run.session.notch(4);

    askManagerToClose(run.server.display(), run.viewer.window());
    const ExitStatus status = run.viewer.wait();
    EXPECT_TRUE(status.exited && status.code == 0) << status.describe();
    EXPECT_EQ(run.viewer.errors(), "");
    // Compared after the exit, so a line lost in closing would show as well.
    EXPECT_EQ(run.viewer.outputLines(), run.session.model.lines);
}

TEST(WindowManager, MaximizedWindowShowsThePictureStretchedToTheNewArea)
{
    Running run({}, DisplayKind::WindowManager, true);
    ASSERT_TRUE(run.shown) << run.viewer.errors();
    Display *display = run.server.display();
    const Window window = run.viewer.window();

    // The 1 adds the states instead of removing or toggling them; both directions go in one
    // request, and the last 2 is the source.
    askManager(display, window, "_NET_WM_STATE",
               {1, static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 2});
    // The frame fills the screen, the drawing area all of it inside the decorations.
    const bool fills = waitUntil([&] {
        // The manager resizes in its own time, so the frame is looked up and measured anew at each
        // try.
        const Placement frame = placement(display, frameOf(display, window));
        return frame.x == 0 && frame.y == 0 && frame.width == 1280 && frame.height == 1024;
    });
    ASSERT_TRUE(fills) << "the frame never filled the screen";
    const Placement area = placement(display, window);
    EXPECT_GT(area.width, 640);
    EXPECT_GT(area.height, 480);
    EXPECT_TRUE(area.x >= 0 && area.y >= 0 && area.x + area.width <= 1280 &&
                area.y + area.height <= 1024);
    const Verdict verdict = waitForFrame(display, window, View{}, testName());
    EXPECT_TRUE(verdict.matches) << verdict.report;
    EXPECT_TRUE(closesCleanly(run.viewer));
}

TEST(WindowManager, IconicStartsIconifiedAndDrawsOnlyOnceShown)
{
    Server server(DisplayKind::WindowManager);
    Viewer viewer(server, {"-iconic"});
    Display *display = server.display();
    // Finds the window without waiting for a frame, since an iconified window is not shown and
    // draws none yet.
    const Window window = viewer.findWindow();
    ASSERT_NE(window, 0u);

    const long iconic = IconicState;
    // The property WM_STATE has a type of the same name, so one atom serves as both; its first
    // item is the state.
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<long> state = property(display, window, "WM_STATE", wmState);
        return !state.empty() && state[0] == iconic;
    }));
    EXPECT_FALSE(viewable(display, window));

    // A taskbar's click on it.
    askManager(display, window, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0});
    ASSERT_TRUE(viewer.waitFirstFrame());
    const Verdict verdict = waitForFrame(display, window, View{}, testName());
    EXPECT_TRUE(verdict.matches) << verdict.report;
    EXPECT_TRUE(closesCleanly(viewer));
}

TEST(WindowManager, GeometryPlacesTheFramesCornerAndKeepsTheAreaInsideTheDecorations)
{
    Running run({"-geometry", "+40+50"}, DisplayKind::WindowManager, true);
    ASSERT_TRUE(run.shown) << run.viewer.errors();
    Display *display = run.server.display();
    const Window window = run.viewer.window();

    // The extents come as left, right, top, bottom. With a left border of 1 and a top of 20, say,
    // a frame at (40, 50) puts the drawing area at (41, 70).
    const std::vector<long> extents = property(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    ASSERT_EQ(extents.size(), 4u);
    EXPECT_GT(extents[2], 0) << "no title bar";
    const Placement frame = placement(display, frameOf(display, window));
    const Placement area = placement(display, window);
    EXPECT_EQ(frame.x, 40);
    EXPECT_EQ(frame.y, 50);
    EXPECT_EQ(area.x, 40 + extents[0]);
    EXPECT_EQ(area.y, 50 + extents[2]);
    // The decorations are added around the drawing area and take nothing from its size.
    EXPECT_EQ(area.width, 640);
    EXPECT_EQ(area.height, 480);
    const Verdict verdict = waitForFrame(display, window, View{}, testName());
    EXPECT_TRUE(verdict.matches) << verdict.report;
    EXPECT_TRUE(closesCleanly(run.viewer));
}

TEST(WindowManager, ViewerOutlivesItsManagerAndClosesThroughTheNextOne)
{
    Running run({}, DisplayKind::WindowManager, true);
    ASSERT_TRUE(run.shown) << run.viewer.errors();
    Display *display = run.server.display();
    const Window window = run.viewer.window();
    Session &s = run.session;

    // Without a manager the window goes back under the root, where it was framed.
    run.server.killWindowManager();
    // The server puts the window back only once the manager's connection has ended, so the session
    // is told of the move after this wait and before any input.
    ASSERT_TRUE(waitUntil([&] { return frameOf(display, window) == window; }));
    s.windowMoved();
    s.moveTo(300, 200);
    s.press(1);
    s.moveTo(340, 230);
    s.release(1);
    Verdict verdict = run.frameMatchesModel(testName() + "-unmanaged");
    EXPECT_TRUE(verdict.matches) << verdict.report;

    run.server.startWindowManager();
    ASSERT_TRUE(waitUntil([&] { return frameOf(display, window) != window; }));
    // A window can have its new frame before it is mapped again, and input sent in between would
    // miss it.
    ASSERT_TRUE(waitUntil([&] { return viewable(display, window); }));
    s.windowMoved();
    s.notch(4);
    verdict = run.frameMatchesModel(testName() + "-managed-again");
    EXPECT_TRUE(verdict.matches) << verdict.report;

    askManagerToClose(display, window);
    const ExitStatus status = run.viewer.wait();
    EXPECT_TRUE(status.exited && status.code == 0) << status.describe();
    // The trace spans both managers: the drag made with none running and the notch made under the
    // second.
    EXPECT_EQ(firstDifference(run.viewer.outputLines(), s.model.lines), "");
}
