#pragma once

// What the viewer shows: where the eye is, what it looks at, and the cube's
// two turns, as the viewer starts.

#include <array>

namespace harness {

struct View {
    std::array<float, 3> eye{0.0f, 0.0f, 5.0f};
    std::array<float, 3> target{0.0f, 0.0f, 0.0f};
    float yawDegrees = 30.0f;
    float pitchDegrees = -45.0f;
};

} // namespace harness
