// Reading what a display shows of a window.

#include "screen.h"

#include <X11/Xutil.h>

#include <algorithm>


namespace harness {

namespace {

// A channel's value, scaled to 0..255.
std::uint8_t channel(unsigned long pixel, unsigned long mask)
{
    // Shifts the mask down until its lowest set bit is bit 0, counting the steps to shift the
    // pixel by. With a green mask of 0x7e0 the shift is 5 and the mask becomes 63, so a stored 32
    // gives 32 * 255 / 63 = 129 and 63 gives 255.
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    // A zero mask gives 0, and the divisor of 1 keeps that case from dividing by zero.
    return static_cast<std::uint8_t>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
}

// How far a channel read back may be from the level drawn: a whole step
// where the channel keeps fewer than 8 bits.
int levelStep(unsigned long mask)
{
    while (mask && !(mask & 1))
        mask >>= 1;
    // 255 / mask rounded up: a 5-bit channel (31) gives 9, a 6-bit one (63) gives 5. A channel of
    // 8 bits or more, or with no mask at all, gives 0.
    return mask && mask < 255 ? static_cast<int>((255 + mask - 1) / mask) : 0;
}

} // namespace

Capture capture(const Server &server, Window window, bool reversed, int top, int rows)
{
    Display *display = server.display();
    Capture shot;
    const Placement where = placement(display, window);
    shot.windowWidth = where.width;
    shot.windowHeight = where.height;
    shot.reversed = reversed;
    const int bandTop = std::max(top, 0);
    // Negative rows means down to the window's bottom; otherwise the count starts from the clamped
    // top.
    const int bandBottom = rows < 0 ? where.height : std::min(bandTop + rows, where.height);
    XImage *pixels = nullptr;
    if (!server.info().rootless) {
        // With no window manager the window may hang off the screen: read
        // what the screen shows of it.
        const int screenWidth = DisplayWidth(display, DefaultScreen(display));
        const int screenHeight = DisplayHeight(display, DefaultScreen(display));
        // These edges are in root window coordinates. A window at x = -20 and 100 wide gives left
        // 0 and right 80, so originX below becomes 20: the window column that the image's first
        // column shows.
        const int left = std::max(where.x, 0), upper = std::max(where.y + bandTop, 0);
        const int right = std::min(where.x + where.width, screenWidth);
        const int bottom = std::min(where.y + bandBottom, screenHeight);
        // Nothing of the band is on the screen: the capture goes back with the window's size but
        // no pixels, as X rejects an empty rectangle.
        if (right <= left || bottom <= upper)
            return shot;
        pixels = XGetImage(display, DefaultRootWindow(display), left, upper,
                           static_cast<unsigned>(right - left),
                           static_cast<unsigned>(bottom - upper), AllPlanes, ZPixmap);
        shot.originX = left - where.x;
        shot.originY = upper - where.y;
    } else if (bandBottom > bandTop && where.width > 0) {
        pixels = XGetImage(display, window, 0, bandTop, static_cast<unsigned>(where.width),
                           static_cast<unsigned>(bandBottom - bandTop), AllPlanes, ZPixmap);
        shot.originY = bandTop;
    }
    // Null when the band was empty or XGetImage failed, for instance because the window vanished
    // after its placement was read.
    if (!pixels)
        return shot;
    shot.image = Image(pixels->width, pixels->height);
    shot.levelStep[0] = levelStep(pixels->red_mask);
    shot.levelStep[1] = levelStep(pixels->green_mask);
    shot.levelStep[2] = levelStep(pixels->blue_mask);
    // The byte order matters as much as the masks, since the fast path picks bytes by position;
    // other layouts go through XGetPixel, which allows for order and depth.
    const bool plainRgb = pixels->bits_per_pixel == 32 && pixels->red_mask == 0xff0000 &&
                          pixels->green_mask == 0xff00 && pixels->blue_mask == 0xff &&
                          pixels->byte_order == LSBFirst;
    for (int y = 0; y < shot.image.height; ++y) {
        // Rows are stepped by bytes_per_line because they can be padded beyond their pixels.
        const auto *row = reinterpret_cast<const std::uint8_t *>(pixels->data) +
                          static_cast<size_t>(y) * pixels->bytes_per_line;
        for (int x = 0; x < shot.image.width; ++x) {
            if (plainRgb) {
                // The common 24-bit screen: bytes blue, green, red, unused.
                const std::uint8_t *p = row + 4 * x;
                shot.image.set(x, y, p[2], p[1], p[0]);
                continue;
            }
            const unsigned long pixel = XGetPixel(pixels, x, y);
            shot.image.set(x, y, channel(pixel, pixels->red_mask),
                           channel(pixel, pixels->green_mask), channel(pixel, pixels->blue_mask));
        }
    }
    // Frees the pixel data along with the XImage, so it comes after the last read through row.
    XDestroyImage(pixels);
    return shot;
}

// Clips the window's rectangle to the picture as capture does to the screen, but leaves reversed
// and levelStep as a new Capture has them.
Capture cutOut(const Image &screen, const Placement &where)
{
    Capture shot;
    shot.windowWidth = where.width;
    shot.windowHeight = where.height;
    const int left = std::max(where.x, 0), top = std::max(where.y, 0);
    const int right = std::min(where.x + where.width, screen.width);
    const int bottom = std::min(where.y + where.height, screen.height);
    if (right <= left || bottom <= top)
        return shot;
    shot.originX = left - where.x;
    shot.originY = top - where.y;
    shot.image = Image(right - left, bottom - top);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const std::uint8_t *p = screen.at(x, y);
            shot.image.set(x - left, y - top, p[0], p[1], p[2]);
        }
    return shot;
}

Capture waitForPicture(const std::function<Capture()> &grab,
                       const std::function<bool(const Capture &)> &test, milliseconds timeout,
                       bool *held)
{
    // Declared outside the lambda so that the last picture, even one that failed the test,
    // outlives the polling.
    Capture shot;
    const bool ok = waitUntil(
        [&] {
            shot = grab();
            return test(shot);
        },
        timeout);
    if (held)
        *held = ok;
    return shot;
}

} // namespace harness
