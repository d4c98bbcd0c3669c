// The viewer on a VNC server, used as a remote user uses it: through an RFB
// client that sends the pointer and receives the framebuffer.

#include <gtest/gtest.h>

#include "common.h"
#include "oracle.h"
#include "vnc.h"

using namespace harness;

TEST(Vnc, FramebufferReceivedOverRfbShowsTheFirstFrame)
{
    Server server(DisplayKind::Vnc);
    Viewer viewer(server);
    ASSERT_TRUE(viewer.waitFirstFrame()) << viewer.errors();
    VncClient remote(server.vncSocket());

    const Placement where = placement(server.display(), viewer.window());
    const Verdict verdict =
        waitForFrame([&] { return remote.framebuffer(where); }, View{}, testName());
    EXPECT_TRUE(verdict.matches) << verdict.report;
    EXPECT_TRUE(closesCleanly(viewer));
}

TEST(Vnc, PointerEventsSentOverRfbGiveTheSameTraceAndPicture)
{
    Server server(DisplayKind::Vnc);
    Viewer viewer(server, {}, {}, viewerBinary(), true);
    ASSERT_TRUE(viewer.waitFirstFrame()) << viewer.errors();
    VncClient remote(server.vncSocket());
    const Placement where = placement(server.display(), viewer.window());
    VncPointer input(remote, where);
    Session session(input, &viewer);

    playOrbitNotchAndPan(session);
    const Verdict verdict =
        waitForFrame([&] { return remote.framebuffer(where); }, session.model.view, testName());
    EXPECT_TRUE(verdict.matches) << verdict.report;
    EXPECT_TRUE(closesCleanly(viewer));
    EXPECT_EQ(firstDifference(viewer.outputLines(), session.model.lines), "");
}
