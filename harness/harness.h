#pragma once

// Drives the built viewer on a private virtual X server: starts the server
// and the viewer, finds the window, reads its pixels from the screen,
// injects pointer input with XTest and closes the window as a window
// manager would. Every process it starts is ended on every path out.

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image.h"

namespace harness {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The built viewer, as CMake knows it, unless ORVEX_BINARY names another.
std::string viewerBinary();

// A scratch folder removed with everything in it when it goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::filesystem::path &path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// How a child process ended, if it did.
struct ExitStatus {
    bool exited = false;   // ended through exit()
    int code = -1;         // its status when it did
    int signal = 0;        // the signal that ended it otherwise
    bool timedOut = false; // still running when we stopped waiting
    std::string describe() const;
};

// A child process that is killed and reaped when this goes, whatever happened.
class Child {
  public:
    Child() = default;
    Child(const std::vector<std::string> &argv, const std::vector<std::string> &env,
          const std::string &outPath, const std::string &errPath, int keepFd = -1);
    ~Child();
    Child(Child &&other) noexcept;
    Child &operator=(Child &&other) noexcept;
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !status_; }
    ExitStatus wait(milliseconds timeout);
    void kill(int signal);

  private:
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
    std::optional<ExitStatus> reap(bool block);
};

// A private Xvfb on a free display, with our own connection to it.
class Xvfb {
  public:
    explicit Xvfb(int width = 1280, int height = 1024);
    ~Xvfb();
    Xvfb(const Xvfb &) = delete;
    Xvfb &operator=(const Xvfb &) = delete;

    const std::string &name() const { return name_; } // ":N"
    Display *display() const { return display_; }
    pid_t pid() const { return server_.pid(); }
    // Ends the server at once, as a crash would.
    void crash();

  private:
    Child server_;
    std::string name_;
    Display *display_ = nullptr;
};

// One run of the viewer on a server, standard output and error in files.
class Viewer {
  public:
    Viewer(const Xvfb &server, const std::vector<std::string> &args = {},
           const std::vector<std::string> &extraEnv = {},
           const std::string &binary = viewerBinary());

    // The top-level window titled "Orvex"; 0 if none appeared in time.
    Window findWindow(milliseconds timeout = milliseconds(10000));
    // Waits until the window shows its first frame: its corner turns blue.
    bool waitFirstFrame(milliseconds timeout = milliseconds(10000));
    Window window() const { return window_; }

    // Asks the viewer to close, as a window manager does (WM_DELETE_WINDOW).
    void close();
    ExitStatus wait(milliseconds timeout = milliseconds(10000)) { return process_.wait(timeout); }
    // Closes and waits; the usual end of a test.
    ExitStatus closeAndWait(milliseconds timeout = milliseconds(10000));
    pid_t pid() const { return process_.pid(); }

    std::string output() const; // standard output so far
    std::string errors() const; // standard error so far
    std::vector<std::string> outputLines() const;

  private:
    Display *display_;
    TempDir dir_;
    Child process_;
    Window window_ = 0;
};

// Where the window's drawing area is on the screen, and its size.
struct Placement {
    int x = 0, y = 0; // root coordinates of the top-left corner
    int width = 0, height = 0;
};
Placement placement(Display *display, Window window);

// The part of a window that is on the screen, as the screen shows it.
struct Capture {
    Image image;     // the visible part
    int originX = 0; // window coordinates of image's top-left pixel
    int originY = 0;
    int windowWidth = 0, windowHeight = 0;
    // The pixel at a window position, or null where the screen does not show it.
    const std::uint8_t *pixel(int x, int y) const
    {
        x -= originX, y -= originY;
        return x >= 0 && y >= 0 && x < image.width && y < image.height ? image.at(x, y) : nullptr;
    }
};
// With a band, only rows [top, top + rows) of the window are read: a quick
// look for a change.
Capture capture(Display *display, Window window, int top = 0, int rows = -1);

// Polls the window's picture until the test holds or the time runs out;
// returns the last capture either way.
Capture waitForPicture(Display *display, Window window,
                       const std::function<bool(const Capture &)> &test,
                       milliseconds timeout = milliseconds(10000), bool *held = nullptr);

// Pointer input through XTest, positions in the window's coordinates.
class Pointer {
  public:
    Pointer(Display *display, Window window);
    void moveTo(int x, int y); // may lie outside the window
    void press(unsigned button);
    void release(unsigned button);
    void click(unsigned button) { press(button), release(button); } // one wheel notch for 4 and 5
    void flush();
    void sync(); // waits until the server has taken everything sent

  private:
    Display *display_;
    int rootX_ = 0, rootY_ = 0;
};

} // namespace harness
