// Shows the viewer working where there is no display: runs it on a private
// virtual X server, saves what it draws as PNG and prints where.

#include <cstdio>
#include <filesystem>

#include "harness.h"

using namespace harness;

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(folder);

    Xvfb server;
    // At the top-left corner, so the whole window is on the screen.
    Viewer viewer(server, {"-geometry", "+0+0"});
    if (!viewer.waitFirstFrame()) {
        std::fprintf(stderr, "the viewer showed no frame\n%s", viewer.errors().c_str());
        return 1;
    }
    const Capture shot = capture(server.display(), viewer.window());
    const std::string picture = (folder / "first-frame.png").string();
    if (!writePng(picture, shot.image)) {
        std::fprintf(stderr, "cannot write %s\n", picture.c_str());
        return 1;
    }
    const ExitStatus status = viewer.closeAndWait();
    if (!status.exited || status.code != 0) {
        std::fprintf(stderr, "the viewer ended badly: %s\n", status.describe().c_str());
        return 1;
    }
    std::printf("The viewer drew its first frame: %s\n", picture.c_str());
    return 0;
}
