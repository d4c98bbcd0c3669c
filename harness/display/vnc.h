#pragma once

// A remote user's view of a VNC server: an RFB client (libvncclient) that
// sends pointer events and receives the framebuffer, as a VNC viewer does.

#include <rfb/rfbclient.h>

#include <string>

#include "image.h"
#include "input.h"
#include "screen.h"

namespace harness {

class VncClient {
  public:
    // Connects through the server's Unix socket; throws if it cannot.
    explicit VncClient(const std::string &socketPath);
    ~VncClient();
    VncClient(const VncClient &) = delete;
    VncClient &operator=(const VncClient &) = delete;

    // The whole framebuffer as the server holds it once asked, as an image
    // of the screen.
    Image framebuffer();
    // The part of it where a window is, with the window's placement.
    Capture framebuffer(const Placement &where);

    // Pointer events in screen coordinates, with the RFB button mask.
    void pointer(int x, int y, int buttonMask);

  private:
    std::string socketPath_;
    rfbClient *client_ = nullptr; // the session the pointer events go through
};

// Pointer input sent over RFB, positions in a window's coordinates.
class VncPointer : public PointerInput {
  public:
    VncPointer(VncClient &client, const Placement &window) : client_(client), window_(window) {}
    void moveTo(int x, int y) override;
    void press(unsigned button) override;
    void release(unsigned button) override;
    void flush() override {}
    void sync() override {}

  private:
    VncClient &client_;
    Placement window_;
    int x_ = 0, y_ = 0;
    int mask_ = 0;
};

} // namespace harness
