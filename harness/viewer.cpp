// One run of the built viewer on a private display.

#include "viewer.h"

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "screen.h"
#include "windows.h"

namespace harness {

std::string viewerBinary()
{
    // A variable that is set but empty counts as unset, so the built-in path is used.
    if (const char *chosen = std::getenv("ORVEX_BINARY"); chosen && *chosen)
        return chosen;
    return ORVEX_DEFAULT_BINARY;
}

Viewer::Viewer(const Server &server, ViewerOptions options) : server_(server)
{
    std::vector<std::string> argv{options.binary};
    // With standard output going to a file, the C library would otherwise hold lines back until
    // its buffer fills or the viewer exits, and waitForLines could not see them as they happen.
    if (options.lineBuffered)
        argv = {"stdbuf", "-oL", options.binary};
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    std::vector<std::string> env = server.clientEnvironment();
    env.insert(env.end(), options.env.begin(), options.env.end());
    process_ =
        Child(argv, env, (dir_.path() / "stdout").string(), (dir_.path() / "stderr").string());
}

Window Viewer::findWindow(milliseconds timeout)
{
    // Each poll stores its result in window_, which capture and close use later; after a timeout
    // it is 0.
    waitUntil([&] { return (window_ = findTitled(server_.display(), "Orvex")) != 0; }, timeout);
    return window_;
}

bool Viewer::waitFirstFrame(milliseconds timeout)
{
    // One deadline covers both waits: of 10000 ms, a window found after 3000 leaves about 7000 for
    // the picture.
    const auto deadline = Clock::now() + timeout;
    if (!findWindow(timeout))
        return false;
    bool shown = false;
    waitForPicture([&] { return capture(server_, window_); },
                   [](const Capture &c) {
                       // An empty capture has no pixel to read, so polling goes on.
                       if (c.image.width == 0)
                           return false;
                       const std::uint8_t *p = c.image.at(0, 0);
                       return p[0] == 0 && p[1] == 0 && p[2] == 255;
                   },
                   std::chrono::duration_cast<milliseconds>(deadline - Clock::now()), &shown);
    firstFrameAt_ = Clock::now();
    return shown && server_.settle(window_);
}

// Needs window_, so findWindow or waitFirstFrame must have succeeded first.
void Viewer::close()
{
    Display *display = server_.display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the X server delivers the event to the client that created the
    // window.
    XSendEvent(display, window_, False, NoEventMask, &event);
    // Pushes the request out of Xlib's buffer, so that a following wait does not wait for a
    // message still unsent.
    XSync(display, False);
}

ExitStatus Viewer::closeAndWait(milliseconds timeout)
{
    close();
    return wait(timeout);
}

std::string Viewer::output() const
{
    return readFile(dir_.path() / "stdout");
}

std::string Viewer::errors() const
{
    return readFile(dir_.path() / "stderr");
}

bool Viewer::waitForLines(size_t count, milliseconds timeout) const
{
    return waitUntil([&] { return outputLines().size() >= count; }, timeout);
}

std::vector<std::string> Viewer::outputLines() const
{
    std::vector<std::string> lines;
    std::istringstream text(output());
    // A last line without its newline counts too: "a\nb" gives two lines.
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

} // namespace harness
