// Says whether a picture made anew shows what the one kept in the tree
// shows, by their pixels, not their bytes: scripts/pictures replaces a kept
// picture only where it does not, so that an unchanged picture is never
// rewritten because another PNG encoder or its settings made other bytes.
// Exits with 0 when the pixels are the same, 1 when they differ or there is
// no readable picture kept, 2 when the new one cannot be read.

#include <cstdio>
#include <optional>
#include <string>

#include "picture_change.h"
#include "png_file.h"

using namespace harness;

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s KEPT MADE\n", argv[0]);
        return 2;
    }
    const std::optional<Image> made = readPng(argv[2]);
    if (!made) {
        std::fprintf(stderr, "%s is not a PNG picture that can be read\n", argv[2]);
        return 2;
    }
    const std::optional<Image> kept = readPng(argv[1]);
    if (!kept) {
        std::printf("no picture there to keep\n");
        return 1;
    }
    const PictureChange change = pictureChange(*kept, *made);
    if (change.resized)
        std::printf("%s, %d x %d where it was %d x %d\n", change.describe().c_str(), made->width,
                    made->height, kept->width, kept->height);
    else
        std::printf("%s\n", change.describe().c_str());
    return change.changed() ? 1 : 0;
}
