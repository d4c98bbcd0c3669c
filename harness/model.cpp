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

void Model::writeLine(int x, int y)
{
    char line[128];
    std::snprintf(line, sizeof line, "mouse x: %d, y:%d left: %s, right:%s, middle:%s", x, y,
                  left ? "down" : "up", right ? "down" : "up", middle ? "down" : "up");
    lines.emplace_back(line);
}

void Model::button(int glutButton, bool pressed, int x, int y)
{
    if (glutButton == 0)
        left = pressed;
    if (glutButton == 1)
        middle = pressed;
    if (glutButton == 2)
        right = pressed;
    if (glutButton == 3 || glutButton == 4)
        zoom(glutButton == 3 ? 0.96f : 1.04f, glutButton == 3 ? 0.04f : -0.04f);
    lastX = x, lastY = y;
    writeLine(x, y);
}

// The eye becomes eyeWeight * eye + targetWeight * target, unless any
// component would overflow.
void Model::zoom(double eyeWeight, double targetWeight)
{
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
    const int dx = lastX - x, dy = lastY - y;
    lastX = x, lastY = y;
    if (left && !middle && !right) {
        view.yawDegrees = stored(view.yawDegrees - double(0.6f) * dx);
        view.pitchDegrees = stored(view.pitchDegrees - double(0.6f) * dy);
    } else if (left && right && !middle) {
        view.eye[0] = stored(view.eye[0] + double(0.01f) * dx);
        view.eye[1] = stored(view.eye[1] - double(0.01f) * dy);
        view.target[0] = stored(view.target[0] + double(0.01f) * dx);
        view.target[1] = stored(view.target[1] - double(0.01f) * dy);
    }
    writeLine(x, y);
}

} // namespace harness
