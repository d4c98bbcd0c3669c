// Pointer input through XTest.

#include "input.h"

#include <X11/extensions/XTest.h>

#include "x_windows.h"

namespace harness {

Pointer::Pointer(Display *display, Window window) : display_(display), window_(window)
{
    // No window (the viewer never showed one) has no place to ask for.
    if (window_)
        locate();
}

void Pointer::locate()
{
    // The offset is kept and added to every later move, so moveTo asks the server nothing, but it
    // holds only until the window moves.
    const Placement where = placement(display_, window_);
    rootX_ = where.x;
    rootY_ = where.y;
}

void Pointer::moveTo(int x, int y)
{
    // With the window at 100,50 on the screen, moveTo(-5, 10) points at 95,60. XTest takes the
    // last argument as a delay, and CurrentTime is 0: no wait.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX_ + x, rootY_ + y, CurrentTime);
}

void Pointer::press(unsigned button)
{
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
}

void Pointer::release(unsigned button)
{
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
}

void Pointer::flush()
{
    XFlush(display_);
}

void Pointer::sync()
{
    XSync(display_, False);
}

void pressKeys(Display *display, std::initializer_list<KeySym> keys)
{
    for (const KeySym key : keys)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
    // For Control and Q, Q goes up first, so the modifier stays down throughout.
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, *key), False, CurrentTime);
    XSync(display, False);
}

} // namespace harness
