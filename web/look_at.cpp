// gluLookAt, as GLU defines it: the current matrix times a camera at `eye`
// looking at `centre`. Emscripten's leaves the matrix as it was
// (docs/web-faults.md), and, did it work as meant, would replace it rather
// than multiply it.

#include <GL/glu.h>

#include <cmath>

namespace {

struct Vector {
    double x, y, z;
};

Vector cross(const Vector &a, const Vector &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(const Vector &a, const Vector &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector normalised(const Vector &a)
{
    const double length = std::sqrt(dot(a, a));
    return length == 0.0 ? a : Vector{a.x / length, a.y / length, a.z / length};
}

} // namespace

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
               GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ)
{
    const Vector eye{eyeX, eyeY, eyeZ};
    const Vector forward = normalised({centreX - eyeX, centreY - eyeY, centreZ - eyeZ});
    const Vector side = normalised(cross(forward, {upX, upY, upZ}));
    const Vector up = cross(side, forward);
    // Column-major: the rows are side, up and backward, then the eye moved
    // to the origin.
    const GLdouble matrix[16] = {side.x,          up.x,          -forward.x,         0,
                                 side.y,          up.y,          -forward.y,         0,
                                 side.z,          up.z,          -forward.z,         0,
                                 -dot(side, eye), -dot(up, eye), dot(forward, eye), 1};
    glMultMatrixd(matrix);
}
