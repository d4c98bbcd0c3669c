// The reference model of the viewer's mouse behaviour.

#include "model.h"

#include <cmath>
#include <cstdio>

namespace harness {

void Model::writeLine(int x, int y)
{
    char line[128];
    std::snprintf(line, sizeof line, "mouse x: %d, y:%d left: %s, right:%s, middle:%s", x, y,
                  left ? "down" : "up", right ? "down" : "up", middle ? "down" : "up");
    lines.emplace_back(line);
}

bool Model::button(int glutButton, bool pressed, int x, int y)
{
    if (!heard(platform, glutButton))
        return false;
    const int held = left + middle + right;
    const bool ownButton = glutButton == glutLeft || glutButton == glutMiddle || glutButton == glutRight;
    if (ownButton && pressed && held > 0)
        chord = true;
    if (ownButton && !pressed && held == 1) {
        const bool outside = x < 0 || y < 0 || x >= windowWidth || y >= windowHeight;
        const bool lost = platform.losesLastChordReleaseOutside && chord && outside;
        chord = false;
        if (lost) {
            lostRelease = glutButton;
            return false;
        }
    }
    if (glutButton == glutLeft)
        left = pressed;
    if (glutButton == glutMiddle)
        middle = pressed;
    if (glutButton == glutRight)
        right = pressed;
    if (glutButton == glutWheelAway || glutButton == glutWheelToward)
        zoom(glutButton == glutWheelAway);
    lastX = x, lastY = y;
    writeLine(x, y);
    return true;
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

bool Model::hover(int x, int y)
{
    const bool inside = x >= 0 && y >= 0 && x < windowWidth && y < windowHeight;
    if (lostRelease < 0 || !inside)
        return false;
    const int button = lostRelease;
    lostRelease = -1;
    return Model::button(button, false, x, y);
}

bool Model::drag(int x, int y)
{
    if (platform.losesHeldButtons)
        return false;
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
