// The viewer on a VNC server, used as a remote user uses it: through an RFB
// client that sends the pointer and receives the framebuffer.

#include <gtest/gtest.h>

#include "running.h"
#include "vnc.h"

using namespace harness;

TEST(Vnc, FramebufferReceivedOverRfbShowsTheFirstFrame)
{
    Server server(DisplayKind::Vnc);
    Viewer viewer(server);
    ASSERT_TRUE(viewer.waitFirstFrame());
    VncClient remote(server.vncSocket());

    const Placement where = placement(server.display(), viewer.window());
    EXPECT_TRUE(
        asAssertion(waitForFrame([&] { return remote.framebuffer(where); }, View{}, testName())));
    EXPECT_TRUE(closesCleanly(viewer));
}

TEST(Vnc, PointerEventsSentOverRfbGiveTheSameTraceAndPicture)
{
    Server server(DisplayKind::Vnc);
    Viewer viewer(server, {{}, {}, viewerBinary(), true});
    ASSERT_TRUE(viewer.waitFirstFrame());
    VncClient remote(server.vncSocket());
    const Placement where = placement(server.display(), viewer.window());
    VncPointer input(remote, where);
    Session session(input, &viewer, std::make_unique<Frames>(server, viewer.window()));

    // Each step's picture as the remote user receives it.
    const StepChecks steps(
        session, [&] { return remote.framebuffer(where); }, [&] { return where; });
    playOrbitNotchAndPan(session);
    EXPECT_TRUE(steps.matched());
    EXPECT_TRUE(closesCleanly(viewer));
    EXPECT_TRUE(sameLines(viewer.outputLines(), session.model.lines));
}
