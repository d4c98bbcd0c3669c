#include "scene.h"

#include <GL/glut.h>

#include "view_state.h"

void initScene()
{
    glClearColor(0.0f, 0.0f, 1.0f, 0.0f);

    // The aspect stays 1.0 whatever the window's shape, so the picture
    // stretches with the window; the near plane is the float 0.1 widened.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40.0, 1.0, static_cast<double>(0.1f), 40.0);

    view = startingView;

    // renderScene pushes and pops, so the model-view matrix stays the identity.
    glMatrixMode(GL_MODELVIEW);

    // Light 0 and the material keep their defaults; only the ambient is dimmed.
    const GLfloat ambient[] = {0.1f, 0.1f, 0.1f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);

    // The cube is convex, so culling back faces is all the hiding it needs.
    glEnable(GL_CULL_FACE);
}

void renderScene()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glPushMatrix();
    gluLookAt(view.eye[0], view.eye[1], view.eye[2], view.target[0], view.target[1], view.target[2],
              0.0, 1.0, 0.0);
    // After the camera, so the cube turns about its own centre.
    glRotatef(view.yawDegrees, 0.0f, 1.0f, 0.0f);
    glRotatef(view.pitchDegrees, 1.0f, 0.0f, 0.0f);
    // Lighting decides the shade; the colour does not tint it.
    glColor3f(0.5f, 0.5f, 0.5f);
    glutSolidCube(1.0);
    glPopMatrix();

    glutSwapBuffers();
}
