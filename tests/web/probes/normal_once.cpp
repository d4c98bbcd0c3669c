// Emscripten's immediate mode, given a quad's normal once, before its first
// corner, as GL allows, and then with every corner: how many of the
// canvas's pixels each quad covers, as the page prints. The quad is the
// whole canvas.

#include <GL/glut.h>

#include <cstdio>
#include <vector>

#include "version.h"

namespace {

constexpr int width = 64, height = 48;
constexpr GLfloat corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

void covered(const char *how, bool normalWithEveryCorner)
{
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        if (i == 0 || normalWithEveryCorner)
            glNormal3f(0, 0, 1);
        glVertex3f(corners[i][0], corners[i][1], 0);
    }
    glEnd();
    std::vector<GLubyte> pixels(4 * width * height);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int white = 0;
    for (int i = 0; i < width * height; ++i)
        white += pixels[4 * i] == 255 && pixels[4 * i + 1] == 255 && pixels[4 * i + 2] == 255;
    std::printf("%s: %d of %d\n", how, white, width * height);
}

} // namespace

int main(int argc, char **argv)
{
    glutInit(&argc, argv);
    glutInitWindowSize(width, height);
    glutCreateWindow("Orvex");
    printEmscriptenVersion();
    glClearColor(0, 0, 1, 1);
    glColor3f(1, 1, 1);
    covered("normal once", false);
    covered("normal with every corner", true);
}
