#pragma once

// What the GLUT layer asks of the page, in JavaScript (page.js).

extern "C" {
// A WebGL context on the canvas, through Emscripten's GL emulation, so
// that the fixed-function calls draw; 0 where the browser gives no WebGL.
int createContext();
// The canvas's input, which the HTML5 API gives only as mouse events: a
// chord's later releases outside the window are lost that way. Pointer
// events, captured so that a drag that leaves the canvas goes on to its
// release, go to onButton and onMotion, and the wheel's whole notches,
// counted from what the browser gives as the floor page counts them
// (common.js), to onWheel (glut.cpp). No button opens a menu.
void listenToCanvas();
// gluLookAt's matrix for a camera at the eye looking at the centre, into
// `matrix`, column by column: the floor page's own (common.js), so that
// both pages place the camera with the same code.
void lookAtMatrix(double eyeX, double eyeY, double eyeZ, double centreX, double centreY,
                  double centreZ, double upX, double upY, double upZ, double *matrix);
// Says on the console that a frame was drawn, where the page's address
// asks for that (orvex.html?frames): a browser may repaint its window by
// itself, so that the window's damage does not tell the page's frames.
void frameDrawn();
// Marks when the first frame was asked for (0), begun (1) and drawn (2),
// so that a benchmark can tell where the page's start takes its time.
void markFirstFrame(int step);
}
