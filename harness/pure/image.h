#pragma once

// Pictures as RGB bytes in memory, what a screen shows of a window, and the
// colours it shows for those a program drew.

#include <cstdint>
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

// The part of a window that is on the screen, as the screen shows it.
struct Capture {
    Image image; // the visible part
    // Per channel, how far a level read back may be from the one drawn
    // because the display keeps fewer than 8 bits (0 at 24 bits).
    int levelStep[3] = {0, 0, 0};
    int originX = 0; // window coordinates of image's top-left pixel
    int originY = 0;
    int windowWidth = 0, windowHeight = 0;
    // The screen shows the program's pixels reversed (shownColour).
    bool reversed = false;
    // The pixel at a window position, or null where the screen does not show it.
    const std::uint8_t *pixel(int x, int y) const
    {
        x -= originX, y -= originY;
        return x >= 0 && y >= 0 && x < image.width && y < image.height ? image.at(x, y) : nullptr;
    }
};

// The colour the screen shows for one the viewer drew, given the pixel's
// fourth, unused byte: llvmpipe leaves it 0 where it clears (whatever the
// clear colour's alpha) and sets it to 255 where it draws.
// Known wrong, below the viewer: Mesa's software rendering for GLX sends a
// program's pixels in the program's byte order but labels them with the
// server's, so a server of the other byte order reads each one reversed,
// the fourth byte in blue: a big-endian program on a little-endian server,
// and a little-endian one on a big-endian server. The pictures expect that,
// so that they notice the day it is fixed.
struct Colour {
    unsigned char r, g, b;
};
inline Colour shownColour(Colour drawn, unsigned char fourth, bool reversed)
{
    // Drawn as the word 0xXXRRGGBB; read back byte by byte the other way round.
    return reversed ? Colour{drawn.g, drawn.r, fourth} : drawn;
}

// Whether anything but this colour shows in rows [top, bottom) of the
// picture: text, say, on a plain background.
inline bool showsOtherThan(const Image &image, Colour colour, int top, int bottom)
{
    for (int y = top < 0 ? 0 : top; y < bottom && y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t *p = image.at(x, y);
            if (p[0] != colour.r || p[1] != colour.g || p[2] != colour.b)
                return true;
        }
    return false;
}

} // namespace harness
