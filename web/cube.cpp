// glutSolidCube, which Emscripten declares but does not supply.

#include <GL/glut.h>

#include "cube.h"

void glutSolidCube(GLdouble size)
{
    glBegin(GL_QUADS);
    for (const cube::Face &face : cube::faces) {
        // Once a face: GL keeps the current normal for the vertices after
        // it, as the page's GL layer does too (gl.js).
        glNormal3fv(face.normal);
        for (const auto &steps : cube::corners) {
            GLfloat at[3];
            cube::corner(face, steps, size, at);
            glVertex3fv(at);
        }
    }
    glEnd();
}
