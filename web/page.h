#pragma once

// What the GLUT layer asks of the page, in JavaScript (page.js).

extern "C" {
// A WebGL context on the canvas, through Emscripten's GL emulation, so
// that the fixed-function calls draw; 0 where the browser gives no WebGL.
int createContext();
// What the HTML5 API does not give: a drag that leaves the canvas goes on
// to its release (pointer capture), the right button opens no menu, and
// the wheel's notches as the browser counts them, which it sends to
// onWheel (glut.cpp).
void listenToCanvas();
}
