#pragma once

// Stands in for the GLUT library in the unit tests: the handlers' only call
// into it is glutPostRedisplay, which here just counts.
extern int redisplayRequests;
