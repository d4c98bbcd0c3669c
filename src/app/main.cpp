#include <GL/glut.h>

#include "input/mouse.h"
#include "scene/scene.h"

// Opens the window, hands the callbacks to the library and runs its loop.
int main(int argc, char **argv)
{
    // The library takes its own options (-geometry, -display, ...) out of argv.
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    // After glutInit, so a -geometry size never wins over 640 x 480.
    glutInitWindowSize(640, 480);
    glutCreateWindow("Orvex");

    glutDisplayFunc(renderScene);
    glutMouseFunc(onMouseButton);
    glutMotionFunc(onMouseDrag);

    initScene();
    // Closing the window exits from inside the loop with status 0.
    glutMainLoop();
    return 0;
}
