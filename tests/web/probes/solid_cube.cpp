// glutSolidCube, which Emscripten's GLUT header declares: a program that
// calls it, linked.

#include <GL/glut.h>

int main(int argc, char **argv)
{
    glutInit(&argc, argv);
    glutCreateWindow("Orvex");
    glutSolidCube(1.0);
}
