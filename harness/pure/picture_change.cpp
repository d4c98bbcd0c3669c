// How a picture made anew differs from the one it would replace.

#include "picture_change.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace harness {

// Compares two pictures in row order and grows a box around the pixels whose first three bytes
// differ, which describe() then puts into words. Pictures of different sizes are not compared, so
// their count and box stay zero.
PictureChange pictureChange(const Image &kept, const Image &made)
{
    PictureChange change;
    if (kept.width != made.width || kept.height != made.height) {
        change.resized = true;
        return change;
    }
    for (int y = 0; y < made.height; ++y)
        for (int x = 0; x < made.width; ++x) {
            if (std::memcmp(kept.at(x, y), made.at(x, y), 3) == 0)
                continue;
            // The first difference sets all four sides: left and top would otherwise stay at their
            // default 0.
            if (change.pixels++ == 0) {
                change.left = change.right = x;
                change.top = change.bottom = y;
            }
            change.left = std::min(change.left, x);
            change.right = std::max(change.right, x);
            // Rows only go down, so top needs no update: differences at (5, 2) and (3, 4) give (3,
            // 2) to (5, 4).
            change.bottom = y;
        }
    return change;
}

std::string PictureChange::describe() const
{
    std::ostringstream words;
    if (resized)
        words << "another size";
    else if (pixels == 0)
        words << "the same pixels";
    else
        words << pixels << (pixels == 1 ? " pixel differs" : " pixels differ") << ", from (" << left
              << ", " << top << ") to (" << right << ", " << bottom << ")";
    return words.str();
}

} // namespace harness
