#pragma once

// Mouse-button callback: keeps the button flags, zooms on the wheel and
// writes the status line.
void onMouseButton(int button, int state, int x, int y);

// Active-motion callback: turns the cube with the left button, pans with
// left and right together, and writes the status line.
void onMouseDrag(int x, int y);
