// The floor the viewer is measured against: the same window, OpenGL state,
// lit cube, left-drag orbit and status line, with no toolkit at all, just
// Xlib, GLX and GLU. It redraws once its event queue is empty, and on
// closing reports on standard error how many frames it drew. Its numbers
// are the model's (harness/pure), so that it follows a change of the
// viewer's behaviour made there, and its cube is the viewer's page's
// (web/cube.h).

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "behaviour.h"
#include "cube.h"
#include "oracle.h"
#include "view.h"

namespace {

struct {
    harness::View view; // as the viewer starts
    int lastX = 0, lastY = 0;
    bool left = false, middle = false, right = false;
    long frames = 0;
} state;

void setUp()
{
    glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(harness::fieldOfViewDegrees, 1.0, harness::nearPlane, harness::farPlane);
    glMatrixMode(GL_MODELVIEW);
    const GLfloat ambient[] = {0.1f, 0.1f, 0.1f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_CULL_FACE);
}

void drawCube()
{
    glBegin(GL_QUADS);
    for (const cube::Face &face : cube::faces) {
        // Once a face: GL keeps it for the corners after it.
        glNormal3fv(face.normal);
        for (const auto &steps : cube::corners) {
            float at[3];
            cube::corner(face, steps, cube::viewerEdge, at);
            glVertex3fv(at);
        }
    }
    glEnd();
}

void draw(Display *display, Window window)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    const harness::View &view = state.view;
    gluLookAt(view.eye[0], view.eye[1], view.eye[2], view.target[0], view.target[1],
              view.target[2], 0.0, 1.0, 0.0);
    glRotatef(view.yawDegrees, 0.0f, 1.0f, 0.0f);
    glRotatef(view.pitchDegrees, 1.0f, 0.0f, 0.0f);
    glColor3f(0.5f, 0.5f, 0.5f);
    drawCube();
    glPopMatrix();
    glXSwapBuffers(display, window);
    ++state.frames;
}

// The status line with its newline, written by one printf as the viewer writes it.
const std::string statusLineFormat = std::string(harness::statusFormat) + "\n";

void status(int x, int y)
{
    std::printf(statusLineFormat.c_str(), x, y, state.left ? "down" : "up",
                state.right ? "down" : "up", state.middle ? "down" : "up");
}

} // namespace

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "floor: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, None};
    XVisualInfo *visual = glXChooseVisual(display, screen, attributes);
    if (!visual) {
        std::fprintf(stderr, "floor: no double-buffered RGB visual\n");
        return 1;
    }
    const Window root = RootWindow(display, screen);
    XSetWindowAttributes settings{};
    settings.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    settings.event_mask =
        ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask;
    const Window window =
        XCreateWindow(display, root, 0, 0, 640, 480, 0, visual->depth, InputOutput, visual->visual,
                      CWColormap | CWEventMask, &settings);
    XStoreName(display, window, "Orvex");
    Atom closeAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &closeAtom, 1);
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    XMapWindow(display, window);
    glXMakeCurrent(display, window, context);
    setUp();

    for (;;) {
        bool dirty = false;
        do {
            XEvent event;
            XNextEvent(display, &event);
            switch (event.type) {
            case Expose:
                dirty = true;
                break;
            case ConfigureNotify:
                glViewport(0, 0, event.xconfigure.width, event.xconfigure.height);
                dirty = true;
                break;
            case ButtonPress:
            case ButtonRelease: {
                const bool down = event.type == ButtonPress;
                const unsigned button = event.xbutton.button;
                if (button == Button1)
                    state.left = down;
                else if (button == Button2)
                    state.middle = down;
                else if (button == Button3)
                    state.right = down;
                state.lastX = event.xbutton.x, state.lastY = event.xbutton.y;
                status(state.lastX, state.lastY);
                break;
            }
            case MotionNotify: {
                const int dx = state.lastX - event.xmotion.x, dy = state.lastY - event.xmotion.y;
                state.lastX = event.xmotion.x, state.lastY = event.xmotion.y;
                if (state.left && !state.middle && !state.right) {
                    state.view.yawDegrees = harness::orbited(state.view.yawDegrees, dx);
                    state.view.pitchDegrees = harness::orbited(state.view.pitchDegrees, dy);
                }
                status(state.lastX, state.lastY);
                dirty = true;
                break;
            }
            case ClientMessage:
                if (static_cast<Atom>(event.xclient.data.l[0]) == closeAtom) {
                    std::fprintf(stderr, "floor: %ld frames\n", state.frames);
                    std::exit(0);
                }
                break;
            default:
                break;
            }
        } while (XPending(display));
        if (dirty)
            draw(display, window);
    }
}
