#pragma once

// The frames a viewer puts on its window, as the server reports them
// (XDamage): every frame drawn damages the window, and nothing else does,
// since the window has no background of its own to paint.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include "process.h"
#include "server.h"

namespace harness {

class Frames {
  public:
    // Watches the window on a connection of its own, so that no one else
    // reading events on the server's connection takes the reports.
    Frames(const Server &server, Window window);
    ~Frames();
    Frames(const Frames &) = delete;
    Frames &operator=(const Frames &) = delete;

    // Takes every frame the server has reported so far as seen.
    void mark();
    // Waits for a frame drawn since the last mark; false if none came in time.
    bool waitNext(milliseconds timeout);
    // The frames drawn since the last mark, as far as the server has said.
    int sinceMark();

  private:
    // Reads the reports waiting on the connection, after a round trip, so
    // that all the server had made before it are among them.
    void take();

    Display *display_ = nullptr;
    Damage damage_ = 0;
    int damageEvent_ = 0;
    int frames_ = 0;
    bool lost_ = false; // the server went away
};

} // namespace harness
