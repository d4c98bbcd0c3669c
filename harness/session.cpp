// Plays gestures on the real viewer and the reference model alike.

#include "session.h"

#include "launcher.h"

namespace harness {

Session::Session(const Server &server, Window window, const Viewer *awaited)
    : xtest_(std::make_unique<Pointer>(server.display(), window)), pointer_(*xtest_),
      awaited_(awaited)
{
}

Session::Session(PointerInput &input, const Viewer *awaited) : pointer_(input), awaited_(awaited) {}

void Session::moveTo(int x, int y)
{
    if (x == x_ && y == y_)
        return; // the server reports no movement
    x_ = x, y_ = y;
    pointer_.moveTo(x, y);
    if (!held_.empty() && !dragsUnheard_) {
        model.drag(x, y);
        seen();
    }
}

namespace {

// Whether the viewer hears of this button at all where it runs.
bool reported(unsigned xButton)
{
    return launcher().horizontalWheel || (xButton != 6 && xButton != 7);
}

} // namespace

void Session::press(unsigned xButton)
{
    pointer_.press(xButton);
    if (!reported(xButton))
        return;
    model.button(static_cast<int>(xButton) - 1, true, x_, y_);
    if (xButton <= 3)
        held_.insert(xButton);
    seen();
}

void Session::release(unsigned xButton)
{
    pointer_.release(xButton);
    if (!reported(xButton))
        return;
    model.button(static_cast<int>(xButton) - 1, false, x_, y_);
    held_.erase(xButton);
    seen();
}

void Session::notch(unsigned xButton)
{
    // Where a notch is one message, the two calls come at once.
    unseen_ = launcher().notchIsOneMessage;
    press(xButton);
    unseen_ = false;
    release(xButton);
}

void Session::windowMoved()
{
    pointer_.locate();
    if (x_ != nowhere)
        pointer_.moveTo(x_, y_);
}

// The viewer has been sent an event it reacts to.
void Session::seen()
{
    if (awaited_) {
        pointer_.flush();
        awaited_->waitForLines(model.lines.size());
    }
    if (observer_ && !unseen_) {
        pointer_.sync();
        observer_(model);
    }
}

} // namespace harness
