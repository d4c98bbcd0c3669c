#pragma once

// Touch on a page, as the buttons it becomes: the page's GLUT gives the
// viewer a finger's landing, moves and lifting as the presses, drags and
// wheel notches of a mouse (web/page.js), and the model takes them so.
// Said once, here: each finger's event is turned into the model's button,
// drag and wheel events, which the lines and pictures are then judged by.
//
// One finger is the left button, pressed where it lands, dragged with it,
// released where it lifts. A second holds the right too, both at the two
// fingers' midpoint (rounded down to a whole pixel), so that the midpoint
// pans; their distance gives a notch of the wheel at the midpoint, away
// from the user, each time it grows by Behaviour::pinchRatio, toward each
// time it shrinks by it, counted from their distance as the second landed
// (never under a pixel). Only two fingers count: one that lands while two
// do is nothing until it lifts. One of two lifting releases the right
// where the other stands, which goes on as the one finger. A cancelled
// touch releases the right, if held, then the left, where the touch's last
// event was, and the fingers left are nothing until they lift.
//
// Positions are in the drawing's pixels, as the page reports them.

#include <vector>

#include "model.h"

namespace harness {

// What the viewer does with one finger's event: whether it writes any
// line, and whether it draws again.
struct TouchEffect {
    bool heard = false;
    bool redraws = false;
};

class Touches {
  public:
    explicit Touches(Model &model) : model_(model) {}

    // `finger` names one finger from its landing to its lifting.
    TouchEffect down(int finger, int x, int y);
    TouchEffect move(int finger, int x, int y);
    TouchEffect up(int finger, int x, int y);
    // The browser took every finger (pointercancel).
    TouchEffect cancel();

    int counted() const { return static_cast<int>(fingers_.size()); }

  private:
    struct Finger {
        int id, x, y;
    };
    Finger *find(int finger);
    void button(int glutButton, bool pressed, int x, int y, TouchEffect &effect);
    // Where the fingers' buttons are: the one finger, or the midpoint.
    int pointX() const;
    int pointY() const;
    double distance() const;

    Model &model_;
    std::vector<Finger> fingers_;
    std::vector<int> ignored_;
    int lastX_ = 0, lastY_ = 0;
    double reach_ = 0;
};

} // namespace harness
