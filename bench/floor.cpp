// The floor the viewer is measured against: the same window, OpenGL state,
// lit cube, left-drag orbit and status line, with no toolkit at all, just
// Xlib, GLX and GLU. It redraws once its event queue is empty, and on
// closing reports on standard error how many frames it drew.

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The event loop writes these and draw() reads them. The angles are in degrees, the last position
// is in window coordinates, and the flags hold which buttons are down.
struct {
    float yaw = 30.0f, pitch = -45.0f;
    int lastX = 0, lastY = 0;
    bool left = false, middle = false, right = false;
    long frames = 0;
} state;

void setUp()
{
    glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40.0, 1.0, static_cast<double>(0.1f), 40.0);
    glMatrixMode(GL_MODELVIEW);
    const GLfloat ambient[] = {0.1f, 0.1f, 0.1f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // With back faces dropped, a convex cube shows correctly without a depth test, which is not
    // enabled here. A face wound the wrong way would vanish.
    glEnable(GL_CULL_FACE);
}

void cube()
{
    // Each face counter-clockwise seen from outside, with its outward normal.
    static const float faces[6][3][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    // Offsets along a face's second and third vectors. Those two vectors' cross product is the
    // outward normal, so going round in this order stays counter-clockwise on each face.
    static const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    glBegin(GL_QUADS);
    for (const auto &face : faces) {
        glNormal3fv(face[0]);
        for (const auto &c : corners) {
            // Half the normal reaches the face's centre and the offsets reach its corner: the
            // first face's first corner is (0.5, -0.5, -0.5).
            float v[3];
            for (int i = 0; i < 3; ++i)
                v[i] = 0.5f * face[0][i] + c[0] * face[1][i] + c[1] * face[2][i];
            glVertex3fv(v);
        }
    }
    glEnd();
}

void draw(Display *display, Window window)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Relies on setUp() leaving the modelview matrix current and at identity. Without the push and
    // pop, each frame's camera and rotations would pile onto the last one's.
    glPushMatrix();
    gluLookAt(0.0, 0.0, 5.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    // The later call acts on the vertices first, so the cube is pitched about its own x axis and
    // then turned about the vertical one.
    glRotatef(state.yaw, 0.0f, 1.0f, 0.0f);
    glRotatef(state.pitch, 1.0f, 0.0f, 0.0f);
    glColor3f(0.5f, 0.5f, 0.5f);
    cube();
    glPopMatrix();
    glXSwapBuffers(display, window);
    ++state.frames;
}

void status(int x, int y)
{
    std::printf("mouse x: %d, y:%d left: %s, right:%s, middle:%s\n", x, y,
                state.left ? "down" : "up", state.right ? "down" : "up",
                state.middle ? "down" : "up");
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
    // The colormap must be made for the same visual as the window, or creating the window fails
    // with BadMatch. No background is set, so the server paints none of its own.
    XSetWindowAttributes settings{};
    settings.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    // Motion is reported only while a button is held. StructureNotifyMask brings the
    // ConfigureNotify events that carry the size.
    settings.event_mask =
        ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask;
    const Window window =
        XCreateWindow(display, root, 0, 0, 640, 480, 0, visual->depth, InputOutput, visual->visual,
                      CWColormap | CWEventMask, &settings);
    XStoreName(display, window, "Orvex");
    // Once the window takes part in this protocol, the window manager asks for closing with a
    // ClientMessage instead of cutting the connection.
    Atom closeAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &closeAtom, 1);
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    XMapWindow(display, window);
    // setUp() makes OpenGL calls, which need a current context, so this comes first.
    glXMakeCurrent(display, window, context);
    setUp();

    for (;;) {
        bool dirty = false;
        // Blocks in XNextEvent when nothing waits, then drains the queue before drawing once. Five
        // motions waiting together give five status lines but one frame.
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
                // Sets the point the next motion is measured from, so a drag does not begin with a
                // jump from where the last one ended.
                state.lastX = event.xbutton.x, state.lastY = event.xbutton.y;
                status(state.lastX, state.lastY);
                break;
            }
            case MotionNotify: {
                // Old position less new, so moving right by 10 gives dx = -10, and the subtraction
                // below turns yaw from 30 to about 36 degrees.
                const int dx = state.lastX - event.xmotion.x, dy = state.lastY - event.xmotion.y;
                state.lastX = event.xmotion.x, state.lastY = event.xmotion.y;
                // Other button combinations still update the last position above, so the cube does
                // not jump when the left button is alone again.
                if (state.left && !state.middle && !state.right) {
                    state.yaw = static_cast<float>(state.yaw - double{0.6f} * dx);
                    state.pitch = static_cast<float>(state.pitch - double{0.6f} * dy);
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
