#pragma once

// Pointer input for the viewer's window: the interface every kind of input
// serves, and the one that goes through XTest.

#include <X11/Xlib.h>

#include <initializer_list>

namespace harness {

// X's numbers for the buttons, as pointer input sends them (GLUT numbers
// them from 0 instead: see GlutButton in model.h).
enum XButton : unsigned {
    xLeft = 1,
    xMiddle = 2,
    xRight = 3,
    xWheelAway = 4,   // zooms in
    xWheelToward = 5, // zooms out
    xWheelLeft = 6,   // the horizontal wheel
    xWheelRight = 7,
};

// Where pointer events go, positions in the window's coordinates and X's
// button numbers (XButton).
class PointerInput {
  public:
    virtual ~PointerInput() = default;
    virtual void moveTo(int x, int y) = 0; // may lie outside the window
    virtual void press(unsigned button) = 0;
    virtual void release(unsigned button) = 0;
    virtual void flush() = 0;
    virtual void sync() = 0; // waits until the server has taken everything sent
    // After the window moved on the screen, so that positions stay the window's.
    virtual void locate() {}
};

// Pointer input through XTest, as if from the server's own mouse.
class Pointer : public PointerInput {
  public:
    Pointer(Display *display, Window window);
    void locate() override;
    void moveTo(int x, int y) override;
    void press(unsigned button) override;
    void release(unsigned button) override;
    void flush() override;
    void sync() override;

  private:
    Display *display_;
    Window window_;
    int rootX_ = 0, rootY_ = 0;
};

// Presses the keys in turn and releases them the other way round, through
// XTest, as a chord typed on the server's own keyboard: it goes to the
// window with the keyboard's focus, on a bare server the one under the
// pointer.
void pressKeys(Display *display, std::initializer_list<KeySym> keys);

} // namespace harness
