#pragma once

// The private display servers the viewer runs on: one table entry per kind
// of display, and a Server that starts one kind and ends it on every path out.

#include <X11/Xlib.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process.h"
#include "x_sockets.h"

namespace harness {

// The kinds of display the viewer is tried on, each a private server on a
// free display (-displayfd), reached through a Unix socket only. What each
// is, and everything that sets it apart, is its entry in displayKinds().
enum class DisplayKind {
    Xvfb,
    WindowManager,
    XWayland,
    Vnc,
    Nested,
    Depth16,
    Softpipe,
    NoGlx,
    BigEndian
};

// The processes a kind of display runs on, once started.
struct StartedDisplay {
    Child host;           // what the display lives in: the compositor, or Xephyr's host X server
    Child server;         // the X server the viewer talks to, unless the host started it
    std::string name;     // ":N", the display the viewer uses
    std::string hostName; // the host's own X display, if it has one
};

// Which file a display's socket is, and which server its lock file names,
// so that only those are ever removed.
struct FileId {
    ino_t inode = 0;
    dev_t device = 0;
    pid_t owner = 0;
};

// Everything that sets one kind of display apart, in one place: the tests,
// the benchmark and the tour all read it. The defaults are the plain case,
// a bare X server at 24 bits where OpenGL draws.
struct DisplayKindInfo {
    DisplayKind kind;
    const char *name;
    const char *what; // in a few words, for people
    // Starts the servers; their logs and sockets go in `dir`.
    StartedDisplay (*start)(const std::filesystem::path &dir, int width, int height, int depth);
    int depth = 24; // bits per pixel of the screen
    // The root window shows nothing (XWayland): pixels are read from the window.
    bool rootless = false;
    // The compositor places a new window only after its first frames.
    bool placesLate = false;
    // A window manager (openbox) manages the screen.
    bool windowManager = false;
    // The display lives in a host (a compositor, Xephyr's X server) that can
    // die under the viewer.
    bool hostCanDie = false;
    // One of the displays people run the viewer on, which the benchmark measures.
    bool benchmarked = true;
    // OpenGL can draw there: every kind the viewer is meant to run on.
    bool openGl = true;
    // The server reports every frame a little-endian viewer draws, which
    // the step checks wait for (frames.h). Known wrong, below the viewer, on
    // a big-endian server: the frames are drawn, the pictures right, but
    // none is reported (docs/big-endian-faults.md).
    bool reportsFrames = true;
    // What the viewer's environment holds besides DISPLAY.
    std::vector<std::string> clientEnvironment = {};
    // What this machine lacks to start the kind, and how to get it; "" when
    // it has everything.
    std::string (*missing)() = [] { return std::string(); };
};

// Every kind, in the order of the enum.
const std::vector<DisplayKindInfo> &displayKinds();
const DisplayKindInfo &kindInfo(DisplayKind kind);
const char *kindName(DisplayKind kind);
// Every kind whose entry has this flag set, in the table's order.
std::vector<DisplayKind> kindsWhere(bool DisplayKindInfo::*flag);

// A private display of one kind, with our own connection to it. Everything it
// starts is ended when it goes, on every path out.
class Server {
  public:
    explicit Server(DisplayKind kind = DisplayKind::Xvfb, int width = 1280, int height = 1024);
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    const DisplayKindInfo &info() const { return kind_; }
    const std::string &name() const { return started_.name; }
    // The display of the X server this one shows in (Xephyr's host), if any.
    const std::string &hostName() const { return started_.hostName; }
    Display *display() const { return display_; }
    // Whether the server keeps its pixels big-endian, as s390x's does.
    bool bigEndian() const { return ImageByteOrder(display_) == MSBFirst; }
    // The X server the viewer talks to; 0 if it cannot be found.
    pid_t pid() const;
    // What a program needs in its environment to use this display.
    std::vector<std::string> clientEnvironment() const;

    // Ends the X server at once, as a crash would.
    void crash();
    // Ends what the display lives in at once: the compositor under XWayland,
    // the host X server under Xephyr.
    void crashHost();
    // Every process the server's start-up began that is still running.
    std::vector<pid_t> processes() const;

    // Ends the window manager at once, or starts a new one and waits until
    // it manages the screen.
    void killWindowManager();
    void startWindowManager();

    // Waits until the window is where it will stay. Where the compositor
    // places windows late, it waits for the placement the compositor makes.
    bool settle(Window window) const;

    // Under DisplayKind::Vnc: where RFB clients connect.
    std::string vncSocket() const;

  private:
    void disconnect();
    // Ends all it started and removes what they left.
    void stop();

    const DisplayKindInfo &kind_;
    TempDir dir_;
    StartedDisplay started_;
    FileId sockets_[2]; // the display's socket and its host's, as they started
    Child manager_;
    Display *display_ = nullptr;
};

} // namespace harness
