#pragma once

// A browser's remote control, over the protocol the browser itself speaks:
// Chromium's DevTools protocol on a pipe, Firefox's WebDriver BiDi on a
// WebSocket of 127.0.0.1. Through it the harness touches the page with the
// browser's own touch input, asks the page where its canvas stands,
// emulates a device's screen and reads what the page shows. Each command
// waits for the browser's answer, within answerBound(); one that does not
// come, or says the command failed, throws.

#include <string>

#include "image.h"

namespace harness {

// Where the page shows its canvas, in CSS pixels of its viewport, on whole
// pixels of the screen, and how many of the screen's pixels a CSS pixel
// takes.
struct CanvasBox {
    double left = 0, top = 0, width = 0, height = 0;
    double pixelRatio = 1;
};

// A device's screen, as a browser can be told to emulate one: its
// viewport in CSS pixels and its pixel ratio, a phone's or a tablet's.
struct DeviceScreen {
    int width = 0, height = 0, pixelRatio = 1;
};

class Remote {
  public:
    virtual ~Remote() = default;

    // The value of a script expression in the page, as JSON's text.
    virtual std::string evaluate(const std::string &expression) = 0;

    // One finger, named by `finger` from its landing to its lifting, at
    // CSS pixels of the viewport: each call is one touch event of the
    // browser's own, which the page gets as one pointer event.
    virtual void touchDown(int finger, double x, double y) = 0;
    virtual void touchMove(int finger, double x, double y) = 0;
    virtual void touchUp(int finger) = 0;
    // Every finger taken by the browser (pointercancel); "" where it can,
    // else why it cannot.
    virtual std::string touchCannotCancel() const = 0;
    virtual void touchCancel() = 0;
    // Where the browser's touch input puts a point asked for at x: the
    // same, or rounded as it rounds it.
    virtual double touchLands(double x) const = 0;

    // The device's screen emulated in the window; "" where it can, else
    // why it cannot.
    virtual std::string cannotEmulate() const = 0;
    virtual void emulate(const DeviceScreen &screen) = 0;
    // What the page's viewport shows, in the screen's pixels (the emulated
    // screen's where one is).
    virtual Image viewport() = 0;

    // The canvas's box, as the page lays it out.
    CanvasBox canvasBox();
};

// The canvas as a picture of the page's viewport shows it (a window's
// capture, or Remote::viewport), in the screen's pixels.
Capture shownCanvas(const Capture &viewport, const CanvasBox &box);
// The drawing's own pixels, 640 x 480, read back from the canvas as shown.
Capture drawnCanvas(const Capture &shown);

} // namespace harness
