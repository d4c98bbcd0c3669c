#pragma once

// The cube's faces, as the web layer's glutSolidCube draws them (cube.cpp)
// and both floors draw the viewer's cube (bench/floor.cpp, and the floor
// page through the numbers written for it, bench/floor_page.cpp). Plain
// C++, no GL, so that a program on either side of the web build takes it.

namespace cube {

// The edge of the cube the viewer draws: glutSolidCube(1.0).
constexpr double viewerEdge = 1.0;

// Each face: its outward normal and two edges whose cross product is it,
// so that the corners below go round counter-clockwise seen from outside,
// as culling takes front faces to.
struct Face {
    float normal[3], u[3], v[3];
};

constexpr Face faces[] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

// A face's four corners in turn, each as its steps along u and v.
constexpr float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

// Where one of a face's corners stands on a cube of this edge, centred on
// the origin.
inline void corner(const Face &face, const float (&steps)[2], double edge, float (&at)[3])
{
    const float half = static_cast<float>(edge / 2.0);
    for (int i = 0; i < 3; ++i)
        at[i] = half * (face.normal[i] + steps[0] * face.u[i] + steps[1] * face.v[i]);
}

} // namespace cube
