// The GLUT calls the viewer makes, for a page in a web browser, over
// Emscripten's HTML5 API and the page's own pointer events (page.js),
// which that API does not have. Emscripten's own GLUT gives this viewer's
// input otherwise than X does (docs/web-faults.md); here each event
// reaches the callbacks as freeglut on X would deliver it.

#include <GL/glut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "page.h"

namespace {

const char *const canvas = "#canvas";

void (*displayCallback)() = nullptr;
void (*mouseCallback)(int button, int state, int x, int y) = nullptr;
void (*motionCallback)(int x, int y) = nullptr;
int width = 300, height = 300;
bool frameAsked = false;

// A wheel notch, as X gives it: a press and a release of one button.
void notch(int button, int x, int y)
{
    if (!mouseCallback)
        return;
    mouseCallback(button, GLUT_DOWN, x, y);
    mouseCallback(button, GLUT_UP, x, y);
}

// Turns one axis of the wheel's movement into whole notches: 120 a click
// of the wheel (wheelDelta, positive away from the user and to the left),
// as page.js counts them in every browser; a trackpad's smaller amounts
// add up. `positive` is X's button for that direction, numbered as GLUT does.
void notches(double delta, double &carried, int positive, int x, int y)
{
    constexpr double notchDelta = 120;
    carried += delta;
    for (; carried >= notchDelta; carried -= notchDelta)
        notch(positive, x, y);
    for (; carried <= -notchDelta; carried += notchDelta)
        notch(positive + 1, x, y);
}

} // namespace

// The page's input (page.js) calls these as X would deliver its events.

// A press or a release of one of the browser's buttons, numbered as
// MouseEvent.button numbers them.
extern "C" EMSCRIPTEN_KEEPALIVE void onButton(int browserButton, int down, int x, int y)
{
    // X numbers left, middle, right 1 to 3 and back and forward 8 and 9,
    // which freeglut gives as 0 to 2, 7 and 8.
    constexpr int glutButtons[] = {GLUT_LEFT_BUTTON, GLUT_MIDDLE_BUTTON, GLUT_RIGHT_BUTTON, 7, 8};
    if (mouseCallback && browserButton >= 0 && browserButton < 5)
        mouseCallback(glutButtons[browserButton], down ? GLUT_DOWN : GLUT_UP, x, y);
}

// The pointer moved, with these of MouseEvent.buttons held.
extern "C" EMSCRIPTEN_KEEPALIVE void onMotion(int x, int y, int held)
{
    // X reports moves with no button held to the passive callback, which
    // the viewer leaves unset; the side buttons count as held, as X's do.
    if (motionCallback && held != 0)
        motionCallback(x, y);
}

// Each wheel event on the canvas, which the page keeps from scrolling.
extern "C" EMSCRIPTEN_KEEPALIVE void onWheel(double deltaX, double deltaY, int x, int y)
{
    static double carriedX = 0, carriedY = 0;
    // Vertical: X's buttons 4 and 5, GLUT's 3 and 4; horizontal: 6 and 7, GLUT's 5 and 6.
    notches(deltaY, carriedY, 3, x, y);
    notches(deltaX, carriedX, 5, x, y);
}

namespace {

bool firstFrameDrawn = false;

EM_BOOL drawFrame(double, void *)
{
    frameAsked = false;
    if (!firstFrameDrawn)
        markFirstFrame(1);
    if (displayCallback)
        displayCallback();
    if (!firstFrameDrawn)
        markFirstFrame(2);
    firstFrameDrawn = true;
    frameDrawn();
    return EM_FALSE;
}

} // namespace

void glutInit(int *, char **)
{
    // A page has no command line for the library to read options from.
}

void glutInitDisplayMode(unsigned int)
{
    // The canvas's context is always double-buffered RGB, as the viewer asks.
}

void glutInitWindowSize(int w, int h)
{
    width = w;
    height = h;
}

int glutCreateWindow(const char *title)
{
    emscripten_set_window_title(title);
    emscripten_set_canvas_element_size(canvas, width, height);
    if (!createContext()) {
        // As freeglut does where it finds no OpenGL: say so, and end.
        std::fprintf(stderr, "freeglut (orvex): this browser gives the page no WebGL\n");
        emscripten_force_exit(1);
    }
    listenToCanvas();
    return 1;
}

void glutDisplayFunc(void (*callback)())
{
    displayCallback = callback;
}

void glutMouseFunc(void (*callback)(int, int, int, int))
{
    mouseCallback = callback;
}

void glutMotionFunc(void (*callback)(int, int))
{
    motionCallback = callback;
}

void glutPostRedisplay()
{
    // However many requests come before the browser's next frame, they
    // are answered by one drawing; while nothing asks, nothing runs.
    if (frameAsked)
        return;
    frameAsked = true;
    emscripten_request_animation_frame(drawFrame, nullptr);
}

void glutSwapBuffers()
{
    // The browser shows what was drawn once the callback returns.
}

void glutMainLoop()
{
    // The first frame, as a window's first exposure asks for it; from here
    // the browser's own loop calls back.
    markFirstFrame(0);
    glutPostRedisplay();
    emscripten_exit_with_live_runtime();
}
