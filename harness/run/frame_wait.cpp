// Waiting for the viewer to show a frame, and keeping the pictures of one
// that never came.

#include "frame_wait.h"

#include <cstdlib>
#include <filesystem>

#include "png_file.h"

namespace harness {

namespace {

// A variable set to the empty string counts as unset, so the build tree's default folder serves
// then too.
std::filesystem::path failureFolder()
{
    if (const char *chosen = std::getenv("ORVEX_FAILURE_DIR"); chosen && *chosen)
        return chosen;
    return ORVEX_DEFAULT_FAILURE_DIR;
}

} // namespace

Verdict waitForFrame(const std::function<Capture()> &grab, const View &view,
                     const std::string &label, Expect expect, milliseconds timeout)
{
    // Wraps the view in a FrameMaker, so that the size and pixel order come from each capture
    // rather than from the caller.
    return waitForFrame(
        grab,
        [&](int width, int height, bool reversed) {
            return expectedFrame(view, width, height, reversed);
        },
        label, expect, timeout);
}

Verdict waitForFrame(const std::function<Capture()> &grab, const FrameMaker &frameFor,
                     const std::string &label, Expect expect, milliseconds timeout)
{
    Verdict verdict;
    ExpectedFrame expected;
    bool refused = false;
    const Capture last = waitForPicture(
        grab,
        [&](const Capture &shot) {
            // The expected frame outlives each poll and is made again only when the window's size
            // differs from the one it was made for, so a resize during the wait is followed
            // without computing the picture at every capture.
            if (expected.image.width != shot.windowWidth ||
                expected.image.height != shot.windowHeight)
                expected = frameFor(shot.windowWidth, shot.windowHeight, shot.reversed);
            // No picture can pass a frame that cannot tell: no use waiting.
            const Verdict usable = telling(expected, expect);
            // An expected frame of no width does not count as a refusal, so the wait goes on until
            // a capture gives a size to judge.
            refused = !usable.matches && expected.image.width > 0;
            verdict = refused ? usable : compareFrame(shot, expected, expect);
            // A refusal ends the wait as a match does; `verdict` and `refused` tell the two apart
            // afterwards.
            return verdict.matches || refused;
        },
        timeout);
    // Only a wait that ran out goes on to write pictures; a refused frame returns with the reason
    // `telling` gave.
    if (verdict.matches || refused)
        return verdict;
    const std::filesystem::path folder = failureFolder();
    // Taking the error code keeps a failure here from throwing and hiding the verdict.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const auto actualPath = folder / (label + "-actual.png");
    const auto expectedPath = folder / (label + "-expected.png");
    // A picture that could not be written is said to be missing, not named.
    const auto saved = [](const std::filesystem::path &path, const Image &image) {
        return writePng(path.string(), image) ? path.string()
                                              : "(not saved: cannot write " + path.string() + ")";
    };
    verdict.report += "\n  actual:   " + saved(actualPath, last.image) +
                      "\n  expected: " + saved(expectedPath, expected.image);
    return verdict;
}

Verdict waitForFrame(const Viewer &viewer, const View &view, const std::string &label,
                     Expect expect, milliseconds timeout)
{
    return waitForFrame([&] { return viewer.capture(); }, view, label, expect, timeout);
}

} // namespace harness
