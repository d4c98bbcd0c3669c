// The unit tests' stand-in for the GLUT library.

#include "fake_glut.h"

#include <GL/glut.h>

int redisplayRequests = 0;

void glutPostRedisplay()
{
    ++redisplayRequests;
}
