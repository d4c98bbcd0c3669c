// A remote VNC user's side: an RFB client and the pointer it sends.

#include "vnc.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace harness {

namespace {

int tag; // the address marks our data on the client

// The library logs every step of a session; the tests report what matters.
void quiet(const char *, ...) {}

// A session with the server, set up for 8 bits a sample, 3 samples, 4 bytes
// a pixel: red, green, blue, unused. `data` is handed to its callbacks.
rfbClient *connect(const std::string &socketPath, void *data)
{
    rfbClientLog = rfbClientErr = quiet;
    rfbClient *client = rfbGetClient(8, 3, 4);
    rfbClientSetClientData(client, &tag, data);
    client->sock = ConnectClientToUnixSock(socketPath.c_str());
    if (client->sock == RFB_INVALID_SOCKET || !InitialiseRFBConnection(client)) {
        rfbClientCleanup(client);
        throw std::runtime_error("cannot speak RFB on " + socketPath);
    }
    client->width = client->si.framebufferWidth;
    client->height = client->si.framebufferHeight;
    client->updateRect = {0, 0, client->width, client->height};
    if (!client->MallocFrameBuffer(client) || !SetFormatAndEncodings(client)) {
        std::free(client->frameBuffer);
        rfbClientCleanup(client);
        throw std::runtime_error("cannot set up the RFB session");
    }
    return client;
}

void disconnect(rfbClient *client)
{
    std::free(client->frameBuffer);
    rfbClientCleanup(client);
}

// Which pixels of the screen a session has been sent, and whether an update
// has ended since the last look.
struct Coverage {
    std::vector<bool> sent;
    long left = 0; // pixels not yet sent
    bool ended = false;
};

Coverage &coverageOf(rfbClient *client)
{
    return *static_cast<Coverage *>(rfbClientGetClientData(client, &tag));
}

void sent(rfbClient *client, int x, int y, int width, int height)
{
    Coverage &coverage = coverageOf(client);
    for (int row = std::max(y, 0); row < std::min(y + height, client->height); ++row)
        for (int column = std::max(x, 0); column < std::min(x + width, client->width); ++column) {
            auto pixel = coverage.sent[static_cast<size_t>(row) * client->width + column];
            if (!pixel) {
                pixel = true;
                --coverage.left;
            }
        }
}

void ended(rfbClient *client)
{
    coverageOf(client).ended = true;
}

} // namespace

VncClient::VncClient(const std::string &socketPath)
    : socketPath_(socketPath), client_(connect(socketPath, nullptr))
{
}

VncClient::~VncClient()
{
    disconnect(client_);
}

Image VncClient::framebuffer()
{
    // Each picture comes over a session of its own, opened now: whatever it
    // is sent, the server read from its framebuffer after this, and nothing
    // asked for earlier can be taken for it. Xvnc answers a request for the
    // whole screen with more than one update (the screen's layout first,
    // then the pixels, and at times only part of them), so the picture is
    // done once every pixel has come, asked for again after each update
    // that leaves some out (docs/desktop-faults.md).
    Coverage coverage;
    rfbClient *client = connect(socketPath_, &coverage);
    coverage.sent.assign(static_cast<size_t>(client->width) * client->height, false);
    coverage.left = static_cast<long>(client->width) * client->height;
    client->GotFrameBufferUpdate = sent;
    client->FinishedFrameBufferUpdate = ended;
    const auto fail = [&](const std::string &why) {
        disconnect(client);
        throw std::runtime_error(why);
    };
    while (coverage.left > 0) {
        if (!SendFramebufferUpdateRequest(client, 0, 0, client->width, client->height, FALSE))
            fail("the VNC server went away");
        coverage.ended = false;
        while (!coverage.ended) {
            // What the library has read ahead is not on the socket any more.
            const int ready = client->buffered > 0 ? 1 : WaitForMessage(client, 5000000);
            if (ready < 0 || (ready > 0 && !HandleRFBServerMessage(client)))
                fail("the VNC server went away");
            if (ready == 0)
                fail("no framebuffer update from the VNC server in 5 s; " +
                     std::to_string(coverage.left) + " pixels were never sent");
        }
    }
    Image image(client->width, client->height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t *p =
                client->frameBuffer + (static_cast<size_t>(y) * client->width + x) * 4;
            image.set(x, y, p[0], p[1], p[2]);
        }
    disconnect(client);
    return image;
}

Capture VncClient::framebuffer(const Placement &where)
{
    return cutOut(framebuffer(), where);
}

void VncClient::pointer(int x, int y, int buttonMask)
{
    if (!SendPointerEvent(client_, x, y, buttonMask))
        throw std::runtime_error("the VNC server went away");
}

void VncPointer::moveTo(int x, int y)
{
    x_ = x, y_ = y;
    client_.pointer(window_.x + x, window_.y + y, mask_);
}

void VncPointer::press(unsigned button)
{
    mask_ |= 1 << (button - 1);
    client_.pointer(window_.x + x_, window_.y + y_, mask_);
}

void VncPointer::release(unsigned button)
{
    mask_ &= ~(1 << (button - 1));
    client_.pointer(window_.x + x_, window_.y + y_, mask_);
}

} // namespace harness
