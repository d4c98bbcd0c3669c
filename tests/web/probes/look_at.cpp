// gluLookAt under Emscripten's GL emulation, from a matrix that is not the
// identity: the modelview matrix before and after it, as the page prints.

#include <GL/glu.h>
#include <GL/glut.h>

#include <cstdio>

#include "version.h"

namespace {

void print(const char *when)
{
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    std::printf("%s:", when);
    for (const GLfloat value : m)
        std::printf(" %g", static_cast<double>(value));
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    glutInit(&argc, argv);
    glutCreateWindow("Orvex");
    printEmscriptenVersion();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    print("before");
    gluLookAt(0, 0, 5, 0, 0, 0, 0, 1, 0);
    print("after");
}
