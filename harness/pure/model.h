#pragma once

// A reference model of the viewer's mouse behaviour, written from what the
// viewer is meant to do: the view it should show and the lines it should write.

#include <string>
#include <vector>

#include "behaviour.h"
#include "platform.h"
#include "view.h"

namespace harness {

// The drawing area the viewer asks for when it starts.
constexpr int windowWidth = 640;
constexpr int windowHeight = 480;
// The web page's status box below its canvas, as wide: 10em of 12px type
// (web/orvex.html).
constexpr int statusBoxHeight = 120;

// GLUT's numbers for the buttons, as the viewer's callbacks receive them
// (X numbers them from 1: left 1, middle 2, right 3, the wheel 4 and 5, the
// horizontal wheel 6 and 7).
enum GlutButton {
    glutLeft = 0,
    glutMiddle = 1,
    glutRight = 2,
    glutWheelAway = 3,
    glutWheelToward = 4,
    glutWheelLeft = 5,
    glutWheelRight = 6
};

struct Model {
    // Where the viewer runs: what it hears of the events played on it.
    Platform platform;
    View view;
    int lastX = 0, lastY = 0;
    bool left = false, middle = false, right = false;
    std::vector<std::string> lines;

    // `glutButton` in GLUT's numbering (GlutButton). Each returns whether
    // the viewer hears of the event where it runs; if not, nothing changes.
    bool button(int glutButton, bool pressed, int x, int y);
    // A movement with any button held.
    bool drag(int x, int y);
    // A movement with none held, which the viewer hears only where the
    // platform gives then what it lost (losesOutsideAfterFirstRelease).
    bool hover(int x, int y);
    // Whether every button event made outside the window reaches the
    // viewer where it runs (not in a browser, losesOutsideAfterFirstRelease).
    bool hearsButtonsOutside() const { return !platform.losesOutsideAfterFirstRelease; }

  private:
    // The buttons as they are, in GLUT's numbering, where the viewer's own
    // (left, middle, right) may lag behind them; whether a button was
    // released since the last time none was held.
    bool held[3] = {false, false, false};
    bool releasedInGesture = false;
    bool &heldByViewer(int glutButton);
    // Whether the platform gives the page an event made here.
    bool delivered(int x, int y) const;
    // The viewer's buttons brought to how they are, a line each; whether any was.
    bool catchUp(int x, int y);
    void endGestureIfDone();
    void writeLine(int x, int y);
    void zoom(bool in);
};

} // namespace harness
