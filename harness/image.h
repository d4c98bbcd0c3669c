#pragma once

// Pictures as RGB bytes in memory, written out as PNG.

#include <cstdint>
#include <string>
#include <vector>

namespace harness {

// An RGB picture, rows top to bottom, three bytes a pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 0) {}

    std::uint8_t *at(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    const std::uint8_t *at(int x, int y) const
    {
        return &rgb[(static_cast<size_t>(y) * width + x) * 3];
    }
    void set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        std::uint8_t *p = at(x, y);
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
};

// Writes the picture as an 8-bit RGB PNG; false when the file cannot be made.
bool writePng(const std::string &path, const Image &image);

} // namespace harness
