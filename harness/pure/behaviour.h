#pragma once

// The viewer's mouse behaviour in numbers, as it is described, for the
// reference model and the handlers' unit tests alike. Written apart from
// src/ on purpose: a number wrong there must be wrong here too to pass.
// Needs nothing but the C++ library, so that the unit tests on every
// architecture read it.

#include <cstdio>
#include <string>
#include <string_view>

namespace harness {

// Each a float, as the viewer keeps them: the share of the way to the
// target a wheel step moves the eye (so that it keeps the rest of its
// place, or is pushed past it by as much), and what a pixel of drag turns,
// in degrees, or pans, in world units. Only here: the tests, the floors and
// the guides' check take them from here.
struct Behaviour {
    static constexpr float zoomShare = 0.04f;
    static constexpr float zoomInKeeps = 1.0f - zoomShare;
    static constexpr float zoomOutPushes = 1.0f + zoomShare;
    static constexpr float orbitDegreesPerPixel = 0.6f;
    static constexpr float panUnitsPerPixel = 0.01f;
    // Where a page takes touch (touch.h): two fingers give a wheel notch
    // each time their distance grows or shrinks by this ratio, which is
    // what a notch in scales the picture by (two steps of 96%), so that
    // the cube grows about as the fingers spread. In double, as the page
    // counts it.
    static constexpr double pinchRatio = 1.0 / 0.9216;
};

// One wheel step of one component of the eye: the two products summed in
// double, stored as float once. (Before any overflow check: the model keeps
// the eye where it is when a component would not be finite.)
inline float zoomedComponent(float eye, float target, bool in)
{
    const double keep = in ? Behaviour::zoomInKeeps : Behaviour::zoomOutPushes;
    const double share = in ? Behaviour::zoomShare : -Behaviour::zoomShare;
    return static_cast<float>(keep * eye + share * target);
}

// One drag step of an angle, or of a coordinate, by `pixels` of the
// pointer's movement as the step counts them: in double, stored as float
// once. Which way each counts is the model's (model.cpp).
inline float orbited(float degrees, int pixels)
{
    return static_cast<float>(degrees - double{Behaviour::orbitDegreesPerPixel} * pixels);
}

inline float panned(float units, int pixels)
{
    return static_cast<float>(units + double{Behaviour::panUnitsPerPixel} * pixels);
}

// The status line, as printf is given it (without its newline): the
// pointer's position, then "down" or "up" for left, right and middle.
inline constexpr char statusFormat[] = "mouse x: %d, y:%d left: %s, right:%s, middle:%s";

// One status line, without its newline.
inline std::string statusLine(int x, int y, bool left, bool right, bool middle)
{
    char line[128];
    std::snprintf(line, sizeof line, statusFormat, x, y, left ? "down" : "up",
                  right ? "down" : "up", middle ? "down" : "up");
    return line;
}

// The same, the buttons held named in words, as in "left right".
inline std::string statusLine(int x, int y, std::string_view held)
{
    const auto holds = [held](std::string_view button) {
        return held.find(button) != std::string_view::npos;
    };
    return statusLine(x, y, holds("left"), holds("right"), holds("middle"));
}

// Reads the position back from a status line; false if the line is none.
inline bool statusPosition(const std::string &line, int &x, int &y)
{
    // The format up to its second number reads as scanf's.
    const std::string_view format = statusFormat;
    const size_t second = format.find("%d", format.find("%d") + 2);
    const std::string upToPosition(format.substr(0, second + 2));
    return std::sscanf(line.c_str(), upToPosition.c_str(), &x, &y) == 2;
}

} // namespace harness
