#pragma once

// One run of the built viewer on a private display: its window, its
// output, and closing it as a window manager would.

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "process.h"
#include "server.h"

namespace harness {

// The built viewer, as CMake knows it, unless ORVEX_BINARY names another.
std::string viewerBinary();

// How a viewer is started: its arguments, its environment beyond the
// display's, the program, and whether its output is line-buffered.
struct ViewerOptions {
    std::vector<std::string> args{};
    std::vector<std::string> env{};
    std::string binary = viewerBinary();
    // Each status line written as it happens (through stdbuf), so that a
    // test can wait for one before the next gesture.
    bool lineBuffered = false;
};

// One run of the viewer on a server, standard output and error in files.
class Viewer {
  public:
    Viewer(const Server &server, ViewerOptions options = {});

    // The top-level window titled "Orvex"; 0 if none appeared in time.
    Window findWindow(milliseconds timeout = milliseconds(10000));
    // Waits until the window shows its first frame (its corner turns blue)
    // and stands where it will stay.
    bool waitFirstFrame(milliseconds timeout = milliseconds(10000));
    Window window() const { return window_; }
    // When the first frame showed, before any wait for placement.
    Clock::time_point firstFrameAt() const { return firstFrameAt_; }

    // Asks the viewer to close, as a window manager does (WM_DELETE_WINDOW).
    void close();
    ExitStatus wait(milliseconds timeout = milliseconds(10000)) { return process_.wait(timeout); }
    // Closes and waits; the usual end of a test.
    ExitStatus closeAndWait(milliseconds timeout = milliseconds(10000));
    pid_t pid() const { return process_.pid(); }

    std::string output() const; // standard output so far
    std::string errors() const; // standard error so far
    std::vector<std::string> outputLines() const;
    // Waits until standard output holds at least `count` lines.
    bool waitForLines(size_t count, milliseconds timeout = milliseconds(10000)) const;

  private:
    const Server &server_;
    TempDir dir_;
    Child process_;
    Window window_ = 0;
    Clock::time_point firstFrameAt_;
};

} // namespace harness
