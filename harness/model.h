#pragma once

// A reference model of the viewer's mouse behaviour, written from what the
// viewer is meant to do: the view it should show and the lines it should write.

#include <string>
#include <vector>

#include "oracle.h"

namespace harness {

struct Model {
    View view;
    int lastX = 0, lastY = 0;
    bool left = false, middle = false, right = false;
    std::vector<std::string> lines;

    // GLUT numbering: 0 left, 1 middle, 2 right, 3 and 4 the wheel.
    void button(int glutButton, bool pressed, int x, int y);
    // A movement with any button held.
    void drag(int x, int y);

  private:
    void writeLine(int x, int y);
    void zoom(double eyeWeight, double targetWeight);
};

} // namespace harness
