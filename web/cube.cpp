// glutSolidCube, which Emscripten declares but does not supply.

#include <GL/glut.h>

namespace {

// Each face: its outward normal and two edges whose cross product is it,
// so that the corners below go round counter-clockwise seen from outside,
// as culling takes front faces to.
struct Face {
    GLfloat normal[3], u[3], v[3];
};

constexpr Face faces[] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

} // namespace

void glutSolidCube(GLdouble size)
{
    const GLfloat half = static_cast<GLfloat>(size / 2.0);
    constexpr GLfloat corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    glBegin(GL_QUADS);
    for (const Face &face : faces) {
        for (const auto &corner : corners) {
            // The normal with every corner, though GL keeps it from one to
            // the next: Emscripten's immediate mode takes it as part of
            // each vertex, and misreads the vertices that come without it
            // (docs/web-faults.md).
            glNormal3fv(face.normal);
            GLfloat at[3];
            for (int i = 0; i < 3; ++i)
                at[i] = half * (face.normal[i] + corner[0] * face.u[i] + corner[1] * face.v[i]);
            glVertex3fv(at);
        }
    }
    glEnd();
}
