// The viewer under a real window manager (openbox): closed from a taskbar,
// maximized, started iconified, placed with decorations around it, and the
// manager dying and coming back under it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "manager.h"

using namespace harness;


TEST_F(WindowManager, TaskbarsCloseRequestEndsTheViewerWithStatusZero)
{
    ASSERT_NO_FATAL_FAILURE(startViewer());
    run->session.moveTo(320, 240);
    run->session.notch(xWheelAway);

    askManagerToClose(display, window);
    EXPECT_TRUE(endedWith(run->viewer, 0));
    EXPECT_EQ(run->viewer.errors(), "");
    // The notch prints two lines, one for its press and one for its release, and both must arrive
    // although the viewer ends right after them.
    EXPECT_TRUE(sameLines(run->viewer.outputLines(), run->session.model.lines));
}

TEST_F(WindowManager, MaximizedWindowShowsThePictureStretchedToTheNewArea)
{
    ASSERT_NO_FATAL_FAILURE(startViewer());

    // In this message 1 means add, the two atoms are the states to add, and the closing 2 says the
    // request comes from a pager or taskbar rather than from the application itself.
    askManager(display, window, "_NET_WM_STATE",
               {1, static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 2});
    // The frame fills the screen, the drawing area all of it inside the decorations.
    const bool fills = waitUntil([&] {
        // The manager acts on the request in its own time, so the frame is asked for afresh on
        // each try until it covers the 1280 x 1024 screen.
        const Placement frame = placement(display, frameOf(display, window));
        return frame.x == 0 && frame.y == 0 && frame.width == 1280 && frame.height == 1024;
    });
    ASSERT_TRUE(fills) << "the frame never filled the screen";
    const Placement area = placement(display, window);
    // The exact size depends on how thick the decorations are, so the area is only held to have
    // grown and to lie within the screen.
    EXPECT_GT(area.width, 640);
    EXPECT_GT(area.height, 480);
    EXPECT_TRUE(area.x >= 0 && area.y >= 0 && area.x + area.width <= 1280 &&
                area.y + area.height <= 1024);
    // Only the window changed, not the view: initScene fixes the aspect at 1.0, so the same
    // starting view is expected, stretched to the new area.
    EXPECT_TRUE(showsView(run->viewer, View{}, testName()));
    EXPECT_TRUE(closesCleanly(run->viewer));
}

TEST_F(WindowManager, IconicStartsIconifiedAndDrawsOnlyOnceShown)
{
    Server server(DisplayKind::WindowManager);
    Viewer viewer(server, {{"-iconic"}});
    display = server.display();
    // Looks for the window without waiting for a frame, since an iconified window is not mapped
    // and draws none yet.
    window = viewer.findWindow();
    ASSERT_NE(window, 0u);

    const long iconic = IconicState;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    // WM_STATE is written by the manager once it takes the window on, so it may be empty at first;
    // its first value is the state.
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<long> state = property(display, window, "WM_STATE", wmState);
        return !state.empty() && state[0] == iconic;
    }));
    EXPECT_FALSE(viewable(display, window));

    // A taskbar's click on it.
    askManager(display, window, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0});
    ASSERT_TRUE(viewer.waitFirstFrame());
    EXPECT_TRUE(showsView(viewer, View{}, testName()));
    EXPECT_TRUE(closesCleanly(viewer));
}

TEST_F(WindowManager, GeometryPlacesTheFramesCornerAndKeepsTheAreaInsideTheDecorations)
{
    ASSERT_NO_FATAL_FAILURE(startViewer({"-geometry", "+40+50"}));

    // The four extents come in the order left, right, top, bottom, so [0] and [2] are the offsets
    // from the frame's corner to the drawing area. With a left border of 1 and a title bar of 20,
    // the area would start at 41, 70.
    const std::vector<long> extents = property(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    ASSERT_EQ(extents.size(), 4u);
    EXPECT_GT(extents[2], 0) << "no title bar";
    const Placement frame = placement(display, frameOf(display, window));
    const Placement area = placement(display, window);
    EXPECT_EQ(frame.x, 40);
    EXPECT_EQ(frame.y, 50);
    EXPECT_EQ(area.x, 40 + extents[0]);
    EXPECT_EQ(area.y, 50 + extents[2]);
    EXPECT_EQ(area.width, 640);
    EXPECT_EQ(area.height, 480);
    EXPECT_TRUE(showsView(run->viewer, View{}, testName()));
    EXPECT_TRUE(closesCleanly(run->viewer));
}

TEST_F(WindowManager, ViewerOutlivesItsManagerAndClosesThroughTheNextOne)
{
    ASSERT_NO_FATAL_FAILURE(startViewer());
    Session &s = run->session;

    // Without a manager the window goes back under the root, where it was framed.
    run->server.killWindowManager();
    // With no frame around it, frameOf gives the window itself; the same comparison, reversed,
    // later tells that the next manager has framed it.
    ASSERT_TRUE(waitUntil([&] { return frameOf(display, window) == window; }));
    // The session's positions are relative to the window, so it has to be told whenever the window
    // may have a new place on the screen.
    s.windowMoved();
    s.moveTo(300, 200);
    s.press(xLeft);
    // A drag of 40 right and 30 down at 0.6 degrees a pixel takes the yaw from 30 to 54 and the
    // pitch from -45 to -27.
    s.moveTo(340, 230);
    s.release(xLeft);
    EXPECT_TRUE(run->showsModel(testName() + "-unmanaged"));

    run->server.startWindowManager();
    ASSERT_TRUE(waitUntil([&] { return frameOf(display, window) != window; }));
    // Having a frame does not yet mean being mapped, and the pointer can only reach a window that
    // is viewable.
    ASSERT_TRUE(waitUntil([&] { return viewable(display, window); }));
    s.windowMoved();
    // The notch moves the eye from 5 to 4.8 units out while the cube keeps the turn it got without
    // a manager, so the picture shows that both changes add up.
    s.notch(xWheelAway);
    EXPECT_TRUE(run->showsModel(testName() + "-managed-again"));

    askManagerToClose(display, window);
    EXPECT_TRUE(endedWith(run->viewer, 0));
    EXPECT_TRUE(sameLines(run->viewer.outputLines(), s.model.lines));
}
