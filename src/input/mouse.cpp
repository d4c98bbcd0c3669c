#include "mouse.h"

#include <GL/glut.h>

#include <cmath>
#include <cstdio>

#include "scene/view_state.h"

// The view state keeps floats, but each update is worked out in double from
// the stored values and rounded once when stored: one rounding per step, so
// every step gives the same bits whatever the compiler does with floats.

namespace {

// The wheel arrives as buttons 3 and 4, once pressed and once released a notch.
constexpr int wheelAway = 3;
constexpr int wheelToward = 4;

// Each zoom step moves the eye this share of the way toward or away from the
// target: the eye keeps the rest of its place, or pushes past it by as much.
constexpr float zoomStep = 0.04f;
constexpr float zoomKeep = 1.0f - zoomStep;
constexpr float zoomPush = 1.0f + zoomStep;

// A pixel of drag turns the cube this many degrees, or pans this many world units.
constexpr float orbitDegreesPerPixel = 0.6f;
constexpr float panUnitsPerPixel = 0.01f;

// The one line of output per mouse event, flags in the order left, right, middle.
void printStatus(int x, int y)
{
    std::printf("mouse x: %d, y:%d left: %s, right:%s, middle:%s\n", x, y,
                view.leftDown ? "down" : "up", view.rightDown ? "down" : "up",
                view.middleDown ? "down" : "up");
}

// Moves the eye to eyeWeight * eye + targetWeight * target, unless that would
// leave the float range: an infinite eye could never be zoomed back.
void zoom(float eyeWeight, float targetWeight)
{
    float moved[3];
    for (int i = 0; i < 3; ++i) {
        moved[i] = static_cast<float>(static_cast<double>(eyeWeight) * view.eye[i] +
                                      static_cast<double>(targetWeight) * view.target[i]);
        if (!std::isfinite(moved[i]))
            return;
    }
    for (int i = 0; i < 3; ++i)
        view.eye[i] = moved[i];
}

} // namespace

void onMouseButton(int button, int state, int x, int y)
{
    const bool down = state == GLUT_DOWN;
    switch (button) {
    case GLUT_LEFT_BUTTON:
        view.leftDown = down;
        break;
    case GLUT_MIDDLE_BUTTON:
        view.middleDown = down;
        break;
    case GLUT_RIGHT_BUTTON:
        view.rightDown = down;
        break;
    case wheelAway:
        zoom(zoomKeep, zoomStep);
        glutPostRedisplay();
        break;
    case wheelToward:
        zoom(zoomPush, -zoomStep);
        glutPostRedisplay();
        break;
    default:
        break;
    }
    view.lastX = x;
    view.lastY = y;
    printStatus(x, y);
}

void onMouseDrag(int x, int y)
{
    // Measured from the last event, so a press or release mid-drag causes no jump.
    const int dx = view.lastX - x;
    const int dy = view.lastY - y;
    view.lastX = x;
    view.lastY = y;

    // The middle button suspends both; the angles are never wrapped.
    if (view.leftDown && !view.middleDown && !view.rightDown) {
        view.yawDegrees = static_cast<float>(view.yawDegrees - double{orbitDegreesPerPixel} * dx);
        view.pitchDegrees =
            static_cast<float>(view.pitchDegrees - double{orbitDegreesPerPixel} * dy);
    } else if (view.leftDown && view.rightDown && !view.middleDown) {
        // Camera and aim point move together, so the view keeps its direction.
        view.eye[0] = static_cast<float>(view.eye[0] + double{panUnitsPerPixel} * dx);
        view.eye[1] = static_cast<float>(view.eye[1] - double{panUnitsPerPixel} * dy);
        view.target[0] = static_cast<float>(view.target[0] + double{panUnitsPerPixel} * dx);
        view.target[1] = static_cast<float>(view.target[1] - double{panUnitsPerPixel} * dy);
    }

    glutPostRedisplay();
    printStatus(view.lastX, view.lastY);
}
