// Plays gestures on the real viewer and the reference model alike.

#include "session.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace harness {

Session::Session(const Server &server, Window window, const Viewer *awaited)
    : xtest_(std::make_unique<Pointer>(server.display(), window)), pointer_(*xtest_),
      awaited_(awaited),
      frames_(awaited && window ? std::make_unique<Frames>(server, window) : nullptr)
{
    // The awaited viewer's own, which a start may choose apart from
    // ORVEX_LAUNCHER (a browser, for the tour's page).
    model.platform = awaited ? awaited->ways() : platform();
}

Session::Session(PointerInput &input, const Viewer *awaited, std::unique_ptr<Frames> frames)
    : pointer_(input), awaited_(awaited), frames_(std::move(frames))
{
    model.platform = awaited ? awaited->ways() : platform();
}

namespace {

// GLUT's number for a button (GlutButton): X counts from 1, GLUT from 0.
int glutNumber(unsigned xButton)
{
    return static_cast<int>(xButton) - 1;
}

// The wheel zooms, on its press and on its release.
bool redraws(unsigned xButton)
{
    return xButton == xWheelAway || xButton == xWheelToward;
}

} // namespace

void Session::press(unsigned xButton)
{
    sending();
    pointer_.press(xButton);
    if (!model.button(glutNumber(xButton), true, x_, y_))
        return;
    if (xButton <= xRight)
        held_.insert(xButton);
    seen(redraws(xButton));
}

void Session::release(unsigned xButton)
{
    sending();
    pointer_.release(xButton);
    // Released, whether the viewer hears of it or not.
    held_.erase(xButton);
    if (!model.button(glutNumber(xButton), false, x_, y_))
        return;
    seen(redraws(xButton));
}

void Session::notch(unsigned xButton)
{
    // Where a notch is one message, the two calls come at once, and the
    // frame after them answers both.
    unseen_ = model.platform.notchIsOneMessage;
    press(xButton);
    holdMark_ = unseen_;
    unseen_ = false;
    release(xButton);
    holdMark_ = false;
}

namespace {

// Where the page shows the middle of the drawing's pixel `pixel`, on an
// axis where the canvas starts at `start` and is shown `size` CSS pixels
// long; and the pixel the page finds at a CSS point there, as it scales
// it (web/common.js).
double shownAt(int pixel, double start, double size, int drawn)
{
    return start + (pixel + 0.5) * size / drawn;
}

int pixelAt(double css, double start, double size, int drawn)
{
    return static_cast<int>(std::floor((css - start) * drawn / size));
}

// The drawing's pixel the page finds the mouse at, on one axis, the
// pointer on screen pixel `screen`, which stands at that pixel's corner.
int pixelAtScreen(int screen, double start, double size, int drawn, double ratio)
{
    return pixelAt(screen / ratio, start, size, drawn);
}

// The screen pixel to send the mouse to for the drawing's pixel `pixel`:
// the one that shows the pixel's middle, or the nearest the page finds the
// pixel at, if any (one shown smaller than a CSS pixel may have none).
// Where the browser may give the mouse on whole CSS pixels, only a CSS
// pixel's corner, where it gives every event at the same place
// (Platform::mouseOnWholeCssPixels).
int screenPixel(int pixel, double start, double size, int drawn, double ratio, bool whole)
{
    const double step = whole ? ratio : 1;
    const long nearest = std::lround(shownAt(pixel, start, size, drawn) * ratio / step);
    const long reach = static_cast<long>(std::ceil(ratio * (1 + size / drawn) / step));
    for (long away = 0; away <= reach; ++away)
        for (const long at : {nearest - away, nearest + away}) {
            const int screen = static_cast<int>(std::lround(at * step));
            if (pixelAtScreen(screen, start, size, drawn, ratio) == pixel)
                return screen;
        }
    return static_cast<int>(std::lround(nearest * step));
}

} // namespace

void Session::mouseOn(const CanvasBox &box)
{
    box_ = box;
    mouseOnBox_ = true;
}

void Session::moveTo(int x, int y)
{
    if (mouseOnBox_) {
        const bool whole = model.platform.mouseOnWholeCssPixels;
        const double ratio = box_.pixelRatio;
        const int screenX = screenPixel(x, box_.left, box_.width, windowWidth, ratio, whole);
        const int screenY = screenPixel(y, box_.top, box_.height, windowHeight, ratio, whole);
        if (screenX == pointerX_ && screenY == pointerY_)
            return; // the server reports no movement
        pointerX_ = screenX, pointerY_ = screenY;
        x = pixelAtScreen(screenX, box_.left, box_.width, windowWidth, ratio);
        y = pixelAtScreen(screenY, box_.top, box_.height, windowHeight, ratio);
        x_ = x, y_ = y;
        sending();
        pointer_.moveTo(screenX, screenY);
    } else {
        if (x == x_ && y == y_)
            return; // the server reports no movement
        x_ = x, y_ = y;
        sending();
        pointer_.moveTo(x, y);
    }
    if (!held_.empty() ? model.drag(x, y) : model.hover(x, y))
        seen(!held_.empty());
}

Remote &Session::remote() const
{
    if (!remote_)
        throw std::logic_error("touch before touchWith: no browser to touch");
    return *remote_;
}

void Session::touchWith(Remote &remote)
{
    remote_ = &remote;
    box_ = remote.canvasBox();
}

double Session::touchPoint(int pixel, double start, double size, int drawn) const
{
    // The pixel's middle, or where the browser rounds it to; a browser that
    // puts a touch on a whole CSS pixel may put the middle on the next
    // pixel when it lies half-way, but a CSS pixel from it the other way
    // lies on it, unless the pixel is shown smaller than one.
    const double middle = shownAt(pixel, start, size, drawn);
    for (const double at : {middle, middle - 0.5, middle + 0.5}) {
        const double lands = remote().touchLands(at);
        if (pixelAt(lands, start, size, drawn) == pixel)
            return lands;
    }
    return remote().touchLands(middle);
}

int Session::touchedX(int x) const
{
    return pixelAt(touchPoint(x, box_.left, box_.width, windowWidth), box_.left, box_.width,
                   windowWidth);
}

int Session::touchedY(int y) const
{
    return pixelAt(touchPoint(y, box_.top, box_.height, windowHeight), box_.top, box_.height,
                   windowHeight);
}

void Session::touched(TouchEffect effect)
{
    if (effect.heard)
        seen(effect.redraws);
}

void Session::touchDown(int finger, int x, int y)
{
    fingerTo(finger, x, y, true);
}

void Session::touchMove(int finger, int x, int y)
{
    fingerTo(finger, x, y, false);
}

void Session::fingerTo(int finger, int x, int y, bool lands)
{
    sending();
    const double cssX = touchPoint(x, box_.left, box_.width, windowWidth);
    const double cssY = touchPoint(y, box_.top, box_.height, windowHeight);
    lands ? remote().touchDown(finger, cssX, cssY) : remote().touchMove(finger, cssX, cssY);
    const auto [atX, atY] = fingers_[finger] = {touchedX(x), touchedY(y)};
    touched(lands ? touches_.down(finger, atX, atY) : touches_.move(finger, atX, atY));
}

void Session::touchUp(int finger)
{
    sending();
    remote().touchUp(finger);
    const std::pair<int, int> at = fingers_[finger];
    fingers_.erase(finger);
    touched(touches_.up(finger, at.first, at.second));
}

void Session::touchCancel()
{
    sending();
    remote().touchCancel();
    fingers_.clear();
    touched(touches_.cancel());
}

void Session::windowMoved()
{
    pointer_.locate();
    if (x_ != nowhere)
        pointer_.moveTo(x_, y_);
}

void Session::sending()
{
    if (frames_ && !holdMark_)
        frames_->mark();
}

void Session::seen(bool redraws)
{
    const size_t event = model.lines.size();
    if (awaited_) {
        pointer_.flush();
        if (!awaited_->waitForLines(event))
            throw std::runtime_error("the viewer wrote no line for event " + std::to_string(event) +
                                     " (\"" + model.lines.back() + "\") in time; it wrote " +
                                     std::to_string(awaited_->outputLines().size()) + " lines");
        if (frames_ && redraws && !unseen_ && !frames_->waitNext(answerBound()))
            throw std::runtime_error("the viewer drew no frame after event " +
                                     std::to_string(event) + " (\"" + model.lines.back() +
                                     "\") in time");
    }
    if (observer_ && !unseen_) {
        pointer_.sync();
        observer_(model);
    }
}

} // namespace harness
