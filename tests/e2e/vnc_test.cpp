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
    ASSERT_TRUE(viewer.waitFirstFrame()) << viewer.errors();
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
    ASSERT_TRUE(viewer.waitFirstFrame()) << viewer.errors();
    VncClient remote(server.vncSocket());
    const Placement where = placement(server.display(), viewer.window());
    VncPointer input(remote, where);
    Session session(input, &viewer);

    // Each step's picture as the remote user receives it.
    std::string firstMismatch;
    int compared = 0;
    session.afterEachEvent([&](const Model &model) {
        if (!firstMismatch.empty() || !inView(model.view, where.width, where.height))
            return;
        ++compared;
        const Verdict verdict =
            waitForFrame([&] { return remote.framebuffer(where); }, model.view, testName());
        if (!verdict.matches)
            firstMismatch = model.lines.back() + ": " + verdict.report;
    });
    playOrbitNotchAndPan(session);
    EXPECT_EQ(firstMismatch, "");
    EXPECT_GT(compared, 0);
    EXPECT_TRUE(closesCleanly(viewer));
    EXPECT_TRUE(sameLines(viewer.outputLines(), session.model.lines));
}
