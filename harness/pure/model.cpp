// The reference model of the viewer's mouse behaviour.

#include "model.h"

#include <cmath>

namespace harness {

void Model::writeLine(int x, int y)
{
    lines.push_back(statusLine(x, y, left, right, middle));
}

namespace {

bool inside(int x, int y)
{
    return x >= 0 && y >= 0 && x < windowWidth && y < windowHeight;
}

bool isOwnButton(int glutButton)
{
    return glutButton == glutLeft || glutButton == glutMiddle || glutButton == glutRight;
}

} // namespace

bool &Model::heldByViewer(int glutButton)
{
    return glutButton == glutLeft ? left : glutButton == glutMiddle ? middle : right;
}

bool Model::delivered(int x, int y) const
{
    return inside(x, y) || !(platform.losesOutsideAfterFirstRelease && releasedInGesture);
}

bool Model::catchUp(int x, int y)
{
    bool wrote = false;
    for (const int glutButton : {glutLeft, glutMiddle, glutRight})
        if (heldByViewer(glutButton) != held[glutButton]) {
            heldByViewer(glutButton) = held[glutButton];
            lastX = x, lastY = y;
            writeLine(x, y);
            wrote = true;
        }
    return wrote;
}

void Model::endGestureIfDone()
{
    if (!held[glutLeft] && !held[glutMiddle] && !held[glutRight])
        releasedInGesture = false;
}

bool Model::button(int glutButton, bool pressed, int x, int y)
{
    if (!heard(platform, glutButton))
        return false;
    if (isOwnButton(glutButton)) {
        const bool reaches = delivered(x, y);
        held[glutButton] = pressed;
        // A press the page gets gives it the pointer again (an X grab, or
        // the browser's capture) until the next release.
        if (!pressed)
            releasedInGesture = true;
        else if (reaches)
            releasedInGesture = false;
        // What the page gets says which buttons are held: any change it
        // missed is given with this one, in the buttons' order.
        const bool wrote = reaches && catchUp(x, y);
        endGestureIfDone();
        return wrote;
    }
    // A wheel's notch has no state for the page to catch up.
    const bool overThePage = x >= 0 && x < windowWidth && y >= 0 && y < windowHeight + statusBoxHeight;
    if (!inside(x, y) && (platform.losesWheelOutside || !delivered(x, y) ||
                          (platform.wheelOutsideOnlyOverThePage && !overThePage)))
        return false;
    if (glutButton == glutWheelAway || glutButton == glutWheelToward)
        zoom(glutButton == glutWheelAway);
    lastX = x, lastY = y;
    writeLine(x, y);
    return true;
}

bool Model::hover(int x, int y)
{
    return delivered(x, y) && catchUp(x, y);
}

// Each component of the eye takes one step, unless any would overflow.
void Model::zoom(bool in)
{
    float next[3];
    for (int i = 0; i < 3; ++i) {
        next[i] = zoomedComponent(view.eye[i], view.target[i], in);
        if (!std::isfinite(next[i]))
            return;
    }
    for (int i = 0; i < 3; ++i)
        view.eye[i] = next[i];
}

bool Model::drag(int x, int y)
{
    if (platform.losesHeldButtons || !delivered(x, y))
        return false;
    catchUp(x, y);
    const int dx = lastX - x, dy = lastY - y;
    lastX = x, lastY = y;
    if (left && !middle && !right) {
        view.yawDegrees = orbited(view.yawDegrees, dx);
        view.pitchDegrees = orbited(view.pitchDegrees, dy);
    } else if (left && right && !middle) {
        view.eye[0] = panned(view.eye[0], dx);
        view.eye[1] = panned(view.eye[1], -dy);
        view.target[0] = panned(view.target[0], dx);
        view.target[1] = panned(view.target[1], -dy);
    }
    writeLine(x, y);
    return true;
}

} // namespace harness
