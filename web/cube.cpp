// glutSolidCube, which Emscripten declares but does not supply.

#include <GL/glut.h>

#include "cube.h"

void glutSolidCube(GLdouble size)
{
    glBegin(GL_QUADS);
    for (const cube::Face &face : cube::faces) {
        for (const auto &steps : cube::corners) {
            // The normal with every corner, though GL keeps it from one to
            // the next: Emscripten's immediate mode takes it as part of
            // each vertex, and misreads the vertices that come without it
            // (docs/web-faults.md).
            glNormal3fv(face.normal);
            GLfloat at[3];
            cube::corner(face, steps, size, at);
            glVertex3fv(at);
        }
    }
    glEnd();
}
