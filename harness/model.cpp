// The reference model of the viewer's mouse behaviour.

#include "model.h"

#include <cmath>
#include <cstdio>

namespace harness {

namespace {

// Lengths and angles are kept in single precision, each step worked out in double.
float stored(double value)
{
    return static_cast<float>(value);
}

} // namespace

// The held buttons are read from the members here, so callers must update `left`, `middle` and
// `right` before calling it.
void Model::writeLine(int x, int y)
{
    char line[128];
    std::snprintf(line, sizeof line, "mouse x: %d, y:%d left: %s, right:%s, middle:%s", x, y,
                  left ? "down" : "up", right ? "down" : "up", middle ? "down" : "up");
    lines.emplace_back(line);
}

// A button's state is recorded before the line is written, so the line shows the state after the
// event. A wheel number zooms whatever `pressed` is and leaves the three states alone.
void Model::button(int glutButton, bool pressed, int x, int y)
{
    if (glutButton == glutLeft)
        left = pressed;
    if (glutButton == glutMiddle)
        middle = pressed;
    if (glutButton == glutRight)
        right = pressed;
    if (glutButton == glutWheelAway)
        zoom(Behaviour::zoomInKeeps, Behaviour::zoomShare);
    if (glutButton == glutWheelToward)
        zoom(Behaviour::zoomOutPushes, -Behaviour::zoomShare);
    lastX = x, lastY = y;
    writeLine(x, y);
}

// The eye becomes eyeWeight * eye + targetWeight * target, unless any
// component would overflow.
void Model::zoom(double eyeWeight, double targetWeight)
{
    // All three components are worked out before one is stored, so an overflow in the last leaves
    // the whole eye where it was.
    float next[3];
    for (int i = 0; i < 3; ++i) {
        next[i] = stored(eyeWeight * view.eye[i] + targetWeight * view.target[i]);
        if (!std::isfinite(next[i]))
            return;
    }
    for (int i = 0; i < 3; ++i)
        view.eye[i] = next[i];
}

void Model::drag(int x, int y)
{
    // Old position minus new: a move from x 100 to 110 gives dx -10, which adds 6 degrees of yaw.
    const int dx = lastX - x, dy = lastY - y;
    lastX = x, lastY = y;
    // Other button combinations change no view, yet still move the last position and write a line.
    if (left && !middle && !right) {
        const double turn = Behaviour::orbitDegreesPerPixel;
        view.yawDegrees = stored(view.yawDegrees - turn * dx);
        view.pitchDegrees = stored(view.pitchDegrees - turn * dy);
    } else if (left && right && !middle) {
        const double pan = Behaviour::panUnitsPerPixel;
        // Eye and target shift alike, so the viewing direction stays. The y sign is opposite
        // because window y grows downwards.
        view.eye[0] = stored(view.eye[0] + pan * dx);
        view.eye[1] = stored(view.eye[1] - pan * dy);
        view.target[0] = stored(view.target[0] + pan * dx);
        view.target[1] = stored(view.target[1] - pan * dy);
    }
    writeLine(x, y);
}

} // namespace harness
