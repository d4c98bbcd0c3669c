// gluLookAt, as GLU defines it: the current matrix times a camera at `eye`
// looking at `centre`. Emscripten's leaves the matrix as it was
// (docs/web-faults.md), and, did it work as meant, would replace it rather
// than multiply it. The camera's matrix is the page's (page.h), which the
// floor page places its camera with too.

#include <GL/glu.h>

#include "page.h"

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
               GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ)
{
    GLdouble matrix[16];
    lookAtMatrix(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ, matrix);
    glMultMatrixd(matrix);
}
