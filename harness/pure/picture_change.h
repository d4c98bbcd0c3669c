#pragma once

// How a picture made anew differs from the one it would replace, pixel by
// pixel: the pictures kept in the tree are replaced only where what they
// show has changed, whatever bytes each PNG encoder chose for it.

#include <string>

#include "image.h"

namespace harness {

struct PictureChange {
    bool resized = false; // the two are not of one size
    long pixels = 0;      // pixels of another colour
    // The smallest box that holds them, its corners' pixels included.
    int left = 0, top = 0, right = 0, bottom = 0;

    bool changed() const { return resized || pixels > 0; }
    // What changed, in words: the size, or how many pixels and where.
    std::string describe() const;
};

// Every pixel counts, the status lines' below the web page's canvas too:
// their font is pinned (harness/run/launchers/browser.h), so that they
// differ only where the lines themselves do.
PictureChange pictureChange(const Image &kept, const Image &made);

} // namespace harness
