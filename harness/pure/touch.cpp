// Touch on a page, as the model's button events.

#include "touch.h"

#include <algorithm>
#include <cmath>

namespace harness {

// Keeps at most two counted fingers, in landing order, and turns their events into button and drag
// calls on the model, gathering the outcome in a TouchEffect. A finger must land through down()
// before move() or up() finds it; later ones wait in ignored_. lastX_ and lastY_ hold the position
// last given to the model.
Touches::Finger *Touches::find(int finger)
{
    for (Finger &each : fingers_)
        if (each.id == finger)
            return &each;
    return nullptr;
}

void Touches::button(int glutButton, bool pressed, int x, int y, TouchEffect &effect)
{
    lastX_ = x, lastY_ = y;
    // The model is called first, so that an earlier true does not skip the call.
    effect.heard = model_.button(glutButton, pressed, x, y) || effect.heard;
}

int Touches::pointX() const
{
    if (fingers_.size() == 1)
        return fingers_[0].x;
    // floor, because integer division rounds toward zero: -3 and 0 give -2, not -1.
    return static_cast<int>(std::floor((fingers_[0].x + fingers_[1].x) / 2.0));
}

int Touches::pointY() const
{
    if (fingers_.size() == 1)
        return fingers_[0].y;
    return static_cast<int>(std::floor((fingers_[0].y + fingers_[1].y) / 2.0));
}

double Touches::distance() const
{
    const double dx = fingers_[0].x - fingers_[1].x, dy = fingers_[0].y - fingers_[1].y;
    // At least 1, since a reach_ of 0 would keep the loop for growing in move() from ending.
    return std::max(1.0, std::sqrt(dx * dx + dy * dy));
}

TouchEffect Touches::down(int finger, int x, int y)
{
    TouchEffect effect;
    if (fingers_.size() == 2) {
        ignored_.push_back(finger);
        return effect;
    }
    fingers_.push_back({finger, x, y});
    button(fingers_.size() == 1 ? glutLeft : glutRight, true, pointX(), pointY(), effect);
    if (fingers_.size() == 2)
        reach_ = distance();
    return effect;
}

TouchEffect Touches::move(int finger, int x, int y)
{
    TouchEffect effect;
    Finger *moving = find(finger);
    if (!moving)
        return effect;
    moving->x = x, moving->y = y;
    const int atX = pointX(), atY = pointY();
    // A move that leaves the whole-pixel point where it was drags nothing, yet may still pinch
    // below.
    if (atX != lastX_ || atY != lastY_) {
        lastX_ = atX, lastY_ = atY;
        if (model_.drag(atX, atY))
            effect = {true, true};
    }
    if (fingers_.size() < 2)
        return effect;
    const double apart = distance();
    int notches = 0;
    // reach_ advances by whole steps, so the remainder counts toward the next move. Were the ratio
    // 1.25, going from 100 to 160 would give two notches and leave reach_ at 156.25.
    for (; apart >= reach_ * Behaviour::pinchRatio; reach_ *= Behaviour::pinchRatio)
        ++notches;
    for (; apart <= reach_ / Behaviour::pinchRatio; reach_ /= Behaviour::pinchRatio)
        --notches;
    const int wheel = notches > 0 ? glutWheelAway : glutWheelToward;
    for (int i = 0; i < std::abs(notches); ++i) {
        button(wheel, true, atX, atY, effect);
        button(wheel, false, atX, atY, effect);
        effect.redraws = true;
    }
    return effect;
}

TouchEffect Touches::up(int finger, int x, int y)
{
    TouchEffect effect;
    ignored_.erase(std::remove(ignored_.begin(), ignored_.end(), finger), ignored_.end());
    Finger *lifted = find(finger);
    if (!lifted)
        return effect;
    if (fingers_.size() == 1) {
        fingers_.clear();
        button(glutLeft, false, x, y, effect);
        return effect;
    }
    // Erased before the release, so that pointX() and pointY() give the finger that stays.
    fingers_.erase(fingers_.begin() + (lifted - fingers_.data()));
    button(glutRight, false, pointX(), pointY(), effect);
    return effect;
}

TouchEffect Touches::cancel()
{
    TouchEffect effect;
    if (fingers_.size() == 2)
        button(glutRight, false, lastX_, lastY_, effect);
    if (!fingers_.empty())
        button(glutLeft, false, lastX_, lastY_, effect);
    fingers_.clear();
    ignored_.clear();
    return effect;
}

} // namespace harness
