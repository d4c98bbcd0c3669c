#pragma once

// What the GLUT layer asks of the page, in JavaScript (page.js).

extern "C" {
// The canvas made this size, and a WebGL context on it, which the GL layer
// (gl.js) draws the fixed-function calls with; 0 where the browser gives
// no WebGL.
int createContext(int width, int height);
// The page's title, which the browser gives its window.
void setTitle(const char *title);
// One line of standard output (error 0) or standard error (1), `length`
// bytes of UTF-8 without its newline, as the page shows and logs it.
void writeLine(int error, const char *text, int length);
// The canvas's input, which the HTML5 API gives only as mouse events: a
// chord's later releases outside the window are lost that way. Pointer
// events, captured so that a drag that leaves the canvas goes on to its
// release, go to onButton and onMotion, and the wheel's whole notches,
// counted from what the browser gives as the floor page counts them
// (common.js), to onWheel (glut.cpp). No button opens a menu.
void listenToCanvas();
// Says on the console that a frame was drawn, where the page's address
// asks for that (orvex.html?frames): a browser may repaint its window by
// itself, so that the window's damage does not tell the page's frames.
void frameDrawn();
// Marks when the first frame was asked for (0), begun (1) and drawn (2),
// so that a benchmark can tell where the page's start takes its time.
void markFirstFrame(int step);
}
