#pragma once

// A reference model of the viewer's mouse behaviour, written from what the
// viewer is meant to do: the view it should show and the lines it should write.

#include <string>
#include <vector>

#include "behaviour.h"
#include "view.h"

namespace harness {

// The drawing area the viewer asks for when it starts.
constexpr int windowWidth = 640;
constexpr int windowHeight = 480;

// GLUT's numbers for the buttons, as the viewer's callbacks receive them
// (X numbers them from 1: left 1, middle 2, right 3, the wheel 4 and 5).
enum GlutButton { glutLeft = 0, glutMiddle = 1, glutRight = 2, glutWheelAway = 3, glutWheelToward = 4 };

struct Model {
    View view;
    int lastX = 0, lastY = 0;
    bool left = false, middle = false, right = false;
    std::vector<std::string> lines;

    // `glutButton` in GLUT's numbering (GlutButton).
    void button(int glutButton, bool pressed, int x, int y);
    // A movement with any button held.
    void drag(int x, int y);

  private:
    void writeLine(int x, int y);
    void zoom(bool in);
};

} // namespace harness
