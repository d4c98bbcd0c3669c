// Emscripten's own GLUT: each call of the mouse and motion callbacks, as
// the page prints it, and whether the right button's menu event was kept
// from opening the browser's menu.

#include <GL/glut.h>
#include <emscripten.h>

#include <cstdio>

#include "version.h"

namespace {

void display()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

void mouse(int button, int state, int x, int y)
{
    std::printf("button %d %s at %d,%d\n", button, state == GLUT_DOWN ? "down" : "up", x, y);
}

void motion(int x, int y)
{
    std::printf("motion to %d,%d\n", x, y);
}

} // namespace

int main(int argc, char **argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
    glutInitWindowSize(640, 480);
    glutCreateWindow("Orvex");
    printEmscriptenVersion();
    glClearColor(0, 0, 1, 1);
    glutDisplayFunc(display);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    // Last of all the listeners, on the window: the browser opens its menu
    // unless one of them prevented the event's default.
    emscripten_run_script("window.addEventListener('contextmenu', function(event) {"
                          "  out('menu ' + (event.defaultPrevented ? 'kept shut' : 'opens'));"
                          "});");
    glutMainLoop();
}
