#pragma once

// What the GLUT layer asks of the page, in JavaScript (page.js).

extern "C" {
// A WebGL context on the canvas, through Emscripten's GL emulation, so
// that the fixed-function calls draw; 0 where the browser gives no WebGL.
int createContext();
// A drag that leaves the canvas goes on to its release (pointer capture),
// and the right button opens no menu.
void keepDragsAndButtons();
}

// How much of the browser's wheel movement makes one notch, in the unit
// the event gives it (DOM_DELTA_PIXEL, _LINE or _PAGE).
double notchSize(unsigned long deltaMode);
