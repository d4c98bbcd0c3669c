#pragma once

// The one record the viewer keeps: where the camera is, how the cube is
// turned, and what the mouse was last seen doing. Lengths are world units,
// angles degrees, positions window pixels with y growing downward.
struct ViewState {
    float eye[3];       // camera position
    float target[3];    // point the camera looks at
    float yawDegrees;   // turn about the vertical axis
    float pitchDegrees; // turn about the model's x axis
    int lastX;          // pointer at the last mouse event
    int lastY;
    bool leftDown;
    bool middleDown;
    bool rightDown;
};

// Where the viewer starts: the camera 5 units out on +z looking at the
// origin, the cube turned 30 degrees about the vertical and -45 about its x
// axis, no button held.
constexpr ViewState startingView = {
    {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, 30.0f, -45.0f, 0, 0, false, false, false};

// Filled by initScene, changed by the mouse handlers, read by renderScene.
extern ViewState view;
