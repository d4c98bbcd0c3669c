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

// Polls until the test holds or the time runs out; whether it held.
bool waitUntil(const std::function<bool()> &test, milliseconds timeout = milliseconds(10000));

// A process as /proc/PID/stat shows it.
struct ProcessStat {
    pid_t pid = 0;
    char state = '?'; // 'Z' for a zombie
    pid_t parent = 0;
    pid_t group = 0;
    bool alive() const { return state != 'Z' && state != 'X'; }
};
// One process, if it still exists at all.
std::optional<ProcessStat> processStat(pid_t pid);
// Every process on the machine.
std::vector<ProcessStat> allProcesses();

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
// It leads a process group of its own, so that whatever it starts in turn is
// killed with it.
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
    // Every process of its group still running, itself included.
    std::vector<pid_t> group() const;

  private:
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
    std::optional<ExitStatus> reap(bool block);
    void end();
};

// The kinds of display the viewer is tried on. Each is a private server on a
// free display, reached through a Unix socket only.
enum class DisplayKind {
    Xvfb,          // a bare virtual X server, no window manager
    WindowManager, // Xvfb with openbox, a real click-to-focus window manager
    XWayland,      // weston's headless compositor, the viewer through XWayland
    Vnc,           // TigerVNC's Xvnc, its RFB clients on a Unix socket
    Nested,        // Xephyr showing its screen in a window of an Xvfb
    Depth16,       // Xvfb at 16 bits per pixel
    Softpipe,      // Xvfb, the viewer drawing with Mesa's softpipe rasteriser
};
const char *kindName(DisplayKind kind);

// A private display of one kind, with our own connection to it. Everything it
// starts is ended when it goes, on every path out.
class Server {
  public:
    explicit Server(DisplayKind kind = DisplayKind::Xvfb, int width = 1280, int height = 1024);
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    DisplayKind kind() const { return kind_; }
    const std::string &name() const { return name_; } // ":N", the display the viewer uses
    Display *display() const { return display_; }
    pid_t pid() const; // the X server the viewer talks to
    // What a program needs in its environment to use this display.
    std::vector<std::string> clientEnvironment() const;

    // Ends the X server at once, as a crash would.
    void crash();
    // Ends what the display lives in at once: the compositor under XWayland,
    // the host X server under Xephyr. Returns the pids that went with it.
    void crashHost();
    // Every process the server's start-up began that is still running.
    std::vector<pid_t> processes() const;

    // Under DisplayKind::WindowManager: ends the manager at once, or starts a
    // new one and waits until it manages the screen.
    void killWindowManager();
    void startWindowManager();

    // Waits until the window stays where it is. Under XWayland the compositor
    // places a window only at a frame after its first one, so the window is
    // asked to draw once more (an Expose) and watched until it keeps still.
    void settle(Window window) const;

    // Under DisplayKind::Vnc: where RFB clients connect.
    std::string vncSocket() const;

  private:
    void disconnect();

    DisplayKind kind_;
    TempDir dir_;
    Child host_;    // the X server Xephyr shows in, or the Wayland compositor
    Child server_;  // the X server the viewer talks to, unless the compositor started it
    Child manager_; // the window manager
    std::string name_;
    std::string hostName_;
    Display *display_ = nullptr;
    Display *hostDisplay_ = nullptr;
};

// One run of the viewer on a server, standard output and error in files.
class Viewer {
  public:
    // With lineBuffered, each status line is written as it happens (through
    // stdbuf), so that a test can wait for one before the next gesture.
    Viewer(const Server &server, const std::vector<std::string> &args = {},
           const std::vector<std::string> &extraEnv = {},
           const std::string &binary = viewerBinary(), bool lineBuffered = false);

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
    // Waits until standard output holds at least `count` lines.
    bool waitForLines(size_t count, milliseconds timeout = milliseconds(10000)) const;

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
    Image image; // the visible part
    // Per channel, how far a level read back may be from the one drawn
    // because the display keeps fewer than 8 bits (0 at 24 bits).
    int levelStep[3] = {0, 0, 0};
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
// look for a change. Where the root window shows the screen, the pixels come
// from it; under a rootless server (XWayland) from the window itself.
Capture capture(Display *display, Window window, int top = 0, int rows = -1);

// The window titled "Orvex" anywhere in the tree under the root (a window
// manager puts it inside a frame); 0 if there is none.
Window findTitled(Display *display, const char *title);

// Polls the pictures `grab` returns until the test holds or the time runs
// out; returns the last one either way.
Capture waitForPicture(const std::function<Capture()> &grab,
                       const std::function<bool(const Capture &)> &test,
                       milliseconds timeout = milliseconds(10000), bool *held = nullptr);
// The same for the window's picture on the screen.
Capture waitForPicture(Display *display, Window window,
                       const std::function<bool(const Capture &)> &test,
                       milliseconds timeout = milliseconds(10000), bool *held = nullptr);

// Where pointer events go, positions in the window's coordinates and X's
// button numbers (1 left, 2 middle, 3 right, 4 and 5 the wheel).
class PointerInput {
  public:
    virtual ~PointerInput() = default;
    virtual void moveTo(int x, int y) = 0; // may lie outside the window
    virtual void press(unsigned button) = 0;
    virtual void release(unsigned button) = 0;
    void click(unsigned button) { press(button), release(button); } // one wheel notch for 4 and 5
    virtual void flush() = 0;
    virtual void sync() = 0; // waits until the server has taken everything sent
};

// Pointer input through XTest.
class Pointer : public PointerInput {
  public:
    Pointer(Display *display, Window window);
    // Finds the window again after it moved, as when a window manager comes or goes.
    void locate();
    void moveTo(int x, int y) override;
    void press(unsigned button) override;
    void release(unsigned button) override;
    void flush() override;
    void sync() override;

  private:
    Display *display_;
    Window window_;
    int rootX_ = 0, rootY_ = 0;
};

} // namespace harness
