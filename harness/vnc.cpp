// A remote VNC user's side: an RFB client and the pointer it sends.

#include "vnc.h"

#include <cstdlib>
#include <stdexcept>

namespace harness {

namespace {

int tag; // the address marks our data on the client

// The library logs every step of a session; the tests report what matters.
void quiet(const char *, ...) {}

} // namespace

VncClient::VncClient(const std::string &socketPath)
{
    rfbClientLog = rfbClientErr = quiet;
    // 8 bits a sample, 3 samples, 4 bytes a pixel: red, green, blue, unused.
    client_ = rfbGetClient(8, 3, 4);
    rfbClientSetClientData(client_, &tag, this);
    client_->GotFrameBufferUpdate = received;
    client_->FinishedFrameBufferUpdate = finished;
    client_->sock = ConnectClientToUnixSock(socketPath.c_str());
    if (client_->sock == RFB_INVALID_SOCKET || !InitialiseRFBConnection(client_)) {
        rfbClientCleanup(client_);
        throw std::runtime_error("cannot speak RFB on " + socketPath);
    }
    client_->width = client_->si.framebufferWidth;
    client_->height = client_->si.framebufferHeight;
    client_->updateRect = {0, 0, client_->width, client_->height};
    if (!client_->MallocFrameBuffer(client_) || !SetFormatAndEncodings(client_)) {
        std::free(client_->frameBuffer);
        rfbClientCleanup(client_);
        throw std::runtime_error("cannot set up the RFB session");
    }
}

VncClient::~VncClient()
{
    std::free(client_->frameBuffer);
    rfbClientCleanup(client_);
}

void VncClient::received(rfbClient *client, int, int, int width, int height)
{
    static_cast<VncClient *>(rfbClientGetClientData(client, &tag))->pixelsReceived_ +=
        static_cast<long>(width) * height;
}

void VncClient::finished(rfbClient *client)
{
    static_cast<VncClient *>(rfbClientGetClientData(client, &tag))->finished_ = true;
}

Image VncClient::framebuffer()
{
    // A request for the whole screen, not only what changed, is answered
    // with every pixel as the server holds it after the request. Xvnc
    // answers it with two updates: the first holds only the screen's layout
    // (an ExtendedDesktopSize rectangle, which such a request asks for too),
    // the second the pixels. So the answer is the update that ends with
    // every pixel received, never merely the first to end: that one shows
    // what an earlier request found (docs/desktop-faults.md).
    const long screen = static_cast<long>(client_->width) * client_->height;
    pixelsReceived_ = 0;
    finished_ = false;
    if (!SendFramebufferUpdateRequest(client_, 0, 0, client_->width, client_->height, FALSE))
        throw std::runtime_error("the VNC server went away");
    while (!finished_ || pixelsReceived_ < screen) {
        finished_ = false;
        const int ready = WaitForMessage(client_, 5000000);
        if (ready < 0 || (ready > 0 && !HandleRFBServerMessage(client_)))
            throw std::runtime_error("the VNC server went away");
        if (ready == 0)
            throw std::runtime_error("no framebuffer update from the VNC server");
    }
    Image image(client_->width, client_->height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t *p =
                client_->frameBuffer + (static_cast<size_t>(y) * client_->width + x) * 4;
            image.set(x, y, p[0], p[1], p[2]);
        }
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
