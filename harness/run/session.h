#pragma once

// Plays gestures on the real viewer and the reference model alike, so that
// their traces and pictures can be compared.

#include <functional>
#include <map>
#include <memory>
#include <set>

#include "frames.h"
#include "input.h"
#include "model.h"
#include "remote.h"
#include "server.h"
#include "touch.h"
#include "viewer.h"

namespace harness {

// X buttons: 1 left, 2 middle, 3 right, 4 and 5 the wheel away and toward,
// 6 and up others. With a viewer to await (its output line-buffered), each
// event is judged on what the viewer did with it: the session waits until
// the viewer has written its line and, where the event asks for a redraw,
// until the server reports a frame drawn after the event was sent. Only
// then does the observer look, and the next event go. A wait that runs out
// throws, failing the test with what the viewer did not do.
class Session {
  public:
    // Plays through XTest on the server the window is on.
    Session(const Server &server, Window window, const Viewer *awaited = nullptr);
    // Plays through another input, such as a remote VNC client; the frames
    // are watched on the X server the window is on.
    Session(PointerInput &input, const Viewer *awaited, std::unique_ptr<Frames> frames);

    // Where the pointer goes with no button held it must stay in the window:
    // the viewer does not see it, and the next press must land there.
    void moveTo(int x, int y);
    void press(unsigned xButton);
    void release(unsigned xButton);
    void notch(unsigned xButton);
    // Touch, where the viewer is a page in a browser under its remote
    // control (Viewer::remote): each finger's event at a position in the
    // drawing's pixels, played with the browser's own touch input at the
    // CSS point where the page shows that pixel's middle. The model takes
    // the buttons the page makes of it (touch.h) at the pixel the page
    // finds it on: where the browser rounds a touch (Remote::touchLands),
    // a point of the pixel it keeps, if any.
    // touchWith reads where the canvas stands, so it comes after any
    // change of the page's layout.
    void touchWith(Remote &remote);
    void touchDown(int finger, int x, int y);
    void touchMove(int finger, int x, int y);
    void touchUp(int finger);
    void touchCancel();
    // The pixel the page finds a touch on, asked for at this one.
    int touchedX(int x) const;
    int touchedY(int y) const;

    // The mouse, where the page shows the canvas at another size than it
    // draws it (a small screen's, or a dense one's): hereafter moveTo takes
    // the drawing's pixels, sends the pointer to the screen's pixel that
    // shows that pixel's middle, and the model takes the pixel the page
    // finds there. The box is in CSS pixels of the window, on whole pixels
    // of the screen.
    void mouseOn(const CanvasBox &box);

    // After the window moved on the screen, so that positions stay the
    // window's. The pointer follows, so that it is where it was in the window.
    void windowMoved();
    void sync() { pointer_.sync(); }

    // Called after each event the viewer sees, once the model has taken it.
    void afterEachEvent(std::function<void(const Model &)> observer)
    {
        observer_ = std::move(observer);
    }

    bool anyHeld() const { return !held_.empty(); }
    bool held(unsigned xButton) const { return held_.count(xButton) != 0; }
    int x() const { return x_; }
    int y() const { return y_; }

    Model model;

  private:
    // A finger lands, or moves, there.
    void fingerTo(int finger, int x, int y, bool lands);
    // The viewer has been sent a finger's event, which it answers so.
    void touched(TouchEffect effect);
    // The CSS point, on one axis, where a touch finds the drawing's pixel
    // `pixel`, the canvas starting at `start` and shown `size` long.
    double touchPoint(int pixel, double start, double size, int drawn) const;
    Remote &remote() const;

    // Before an event is sent: frames drawn from here on answer it.
    void sending();
    // The viewer has been sent an event it reacts to, redrawing or not.
    void seen(bool redraws);

    std::unique_ptr<Pointer> xtest_;
    PointerInput &pointer_;
    const Viewer *awaited_;
    std::unique_ptr<Frames> frames_; // where the viewer is awaited
    bool holdMark_ = false; // frames drawn since an earlier event answer this one too
    std::function<void(const Model &)> observer_;
    std::set<unsigned> held_;
    bool unseen_ = false; // the viewer's state cannot be seen after this event
    static constexpr int nowhere = -100000;
    int x_ = nowhere, y_ = nowhere;
    Remote *remote_ = nullptr;
    CanvasBox box_;
    bool mouseOnBox_ = false;          // moveTo takes the drawing's pixels (mouseOn)
    int pointerX_ = nowhere, pointerY_ = nowhere; // there, the screen pixel last sent
    Touches touches_{model};
    std::map<int, std::pair<int, int>> fingers_; // each finger's pixel, as the page finds it
};

} // namespace harness
