// The table of the kinds of display, and Server, which starts one. Each
// kind's row, and how it starts, are in a file of its own in kinds/.

#include "server.h"

#include <X11/Xatom.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "kinds/kinds.h"
#include "kinds/x_server.h"
#include "x_windows.h"

namespace harness {

namespace {

// A window can vanish between two requests; that is an answer, not a reason
// for Xlib's default handler to end the test process. The call that made
// the request sees it fail; the error is said on standard error, where the
// test's output shows it.
int reportXError(Display *display, XErrorEvent *error)
{
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error on %s: %s, request %d.%d, resource 0x%lx\n",
                 DisplayString(display), text, error->request_code, error->minor_code,
                 error->resourceid);
    return 0;
}

// Opens a connection, trying until the server answers or the time runs out.
Display *connect(const std::string &name, milliseconds timeout)
{
    Display *display = nullptr;
    waitUntil([&] { return (display = XOpenDisplay(name.c_str())) != nullptr; }, timeout);
    if (!display)
        throw std::runtime_error("cannot connect to " + name);
    return display;
}

// Whether a window manager has said it runs (_NET_SUPPORTING_WM_CHECK).
bool managed(Display *display)
{
    return property(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW)
               .size() == 1;
}

// The socket of a display that accepts connections, and the server its
// lock file names.
FileId fileId(const std::string &name)
{
    FileId id;
    struct stat now {};
    if (stat(xSocketPath(name).c_str(), &now) == 0) {
        id.inode = now.st_ino;
        id.device = now.st_dev;
    }
    std::ifstream(xLockPath(name)) >> id.owner;
    return id;
}

// A server killed outright leaves its socket behind, and a compositor its
// lock file too: removed here, but only the very files our server made
// (the socket that has the identity it had when the server started, the
// lock that names our server), so that a server started since on the same
// number, which would have made its own, keeps them.
void removeStaleFiles(const std::string &name, const FileId &socket)
{
    std::error_code ignored;
    struct stat now {};
    if (socket.inode && stat(xSocketPath(name).c_str(), &now) == 0 && now.st_ino == socket.inode &&
        now.st_dev == socket.device && socketLeftBehind(name))
        std::filesystem::remove(xSocketPath(name), ignored);

    const std::string lock = xLockPath(name);
    std::ifstream in(lock);
    pid_t owner = 0;
    if (in >> owner && owner == socket.owner && ::kill(owner, 0) != 0 && errno == ESRCH)
        std::filesystem::remove(lock, ignored);
}

} // namespace

const std::vector<DisplayKindInfo> &displayKinds()
{
    // Each row is in its kind's file in kinds/.
    static const std::vector<DisplayKindInfo> kinds = {
        xvfbKind(),    windowManagerKind(), xWaylandKind(), vncKind(),       nestedKind(),
        depth16Kind(), softpipeKind(),      noGlxKind(),    bigEndianKind(),
    };
    return kinds;
}

const DisplayKindInfo &kindInfo(DisplayKind kind)
{
    for (const DisplayKindInfo &info : displayKinds())
        if (info.kind == kind)
            return info;
    throw std::logic_error("a display kind with no table entry");
}

const char *kindName(DisplayKind kind)
{
    return kindInfo(kind).name;
}

std::vector<DisplayKind> kindsWhere(bool DisplayKindInfo::*flag)
{
    std::vector<DisplayKind> kinds;
    for (const DisplayKindInfo &info : displayKinds())
        if (info.*flag)
            kinds.push_back(info.kind);
    return kinds;
}

Server::Server(DisplayKind kind, int width, int height) : kind_(kindInfo(kind))
{
    XSetErrorHandler(reportXError);
    started_ = kind_.start(dir_.path(), width, height, kind_.depth);
    // Once started, the servers are ended on every way out, this one too.
    try {
        sockets_[0] = fileId(started_.name);
        if (!started_.hostName.empty())
            sockets_[1] = fileId(started_.hostName);
        display_ = connect(name(), milliseconds(30000));
        if (kind_.windowManager)
            startWindowManager();
    } catch (...) {
        stop();
        throw;
    }
}

// Closes our connection, before the servers go.
void Server::disconnect()
{
    if (display_)
        XCloseDisplay(display_);
    display_ = nullptr;
}

Server::~Server()
{
    stop();
}

void Server::stop()
{
    disconnect();
    manager_ = Child();
    stopServer(started_.server);
    stopServer(started_.host);
    removeStaleFiles(started_.name, sockets_[0]);
    if (!started_.hostName.empty())
        removeStaleFiles(started_.hostName, sockets_[1]);
}

pid_t Server::pid() const
{
    if (started_.server.pid() > 0)
        return started_.server.pid();
    // Started by the host (XWayland by the compositor).
    return xServerOf(started_.host.pid(), started_.name);
}

std::vector<std::string> Server::clientEnvironment() const
{
    std::vector<std::string> env{"DISPLAY=" + name()};
    env.insert(env.end(), kind_.clientEnvironment.begin(), kind_.clientEnvironment.end());
    return env;
}

void Server::crash()
{
    const pid_t server = pid();
    disconnect();
    bool ended = true;
    if (started_.server.running()) {
        started_.server.kill(SIGKILL);
        ended = !started_.server.wait(milliseconds(5000)).timedOut;
    } else if (server > 0 && signalProcess(server, SIGKILL)) {
        ended = waitUntil([&] { return gone(server); });
    }
    if (!ended)
        throw std::runtime_error("the X server was still there after SIGKILL and the wait for it");
}

void Server::crashHost()
{
    disconnect();
    started_.host.kill(SIGKILL);
    if (started_.host.wait(milliseconds(5000)).timedOut)
        throw std::runtime_error("the display's host outlived SIGKILL by 5 s");
}

std::vector<pid_t> Server::processes() const
{
    std::vector<pid_t> all;
    for (const Child *child : {&started_.host, &started_.server, &manager_}) {
        const std::vector<pid_t> group = child->group();
        all.insert(all.end(), group.begin(), group.end());
    }
    // An X server the host started in a group of its own (weston 14's XWayland).
    const pid_t server = pid();
    if (server > 0 && std::find(all.begin(), all.end(), server) == all.end() && !gone(server))
        all.push_back(server);
    return all;
}

void Server::killWindowManager()
{
    manager_.kill(SIGKILL);
    manager_.wait(milliseconds(5000));
    manager_ = Child();
}

void Server::startWindowManager()
{
    // A configuration folder of its own, so that the user's settings stay out.
    const std::filesystem::path config = dir_.path() / "config";
    std::filesystem::create_directories(config);
    const std::string log = (dir_.path() / "openbox.log").string();
    // openbox says it manages the screen (_NET_SUPPORTING_WM_CHECK) before
    // it has started up, and an event that reaches it while it starts may
    // wait in its queue until another comes: a window mapped then stays
    // unmapped (docs/desktop-faults.md). So the viewer comes once openbox
    // runs the command it is given for the moment it has started.
    const std::filesystem::path started = dir_.path() / "openbox-started";
    std::filesystem::remove(started);
    manager_ = Child({"openbox", "--sm-disable", "--startup", "touch '" + started.string() + "'"},
                     {"DISPLAY=" + name(), "XDG_CONFIG_HOME=" + config.string(),
                      "XDG_CACHE_HOME=" + config.string()},
                     log, log);
    if (!waitUntil([&] { return std::filesystem::exists(started) || !manager_.running(); },
                   milliseconds(30000)) ||
        !std::filesystem::exists(started) || !managed(display_))
        throw std::runtime_error("openbox did not start: " + readFile(log));
}

bool Server::settle(Window window) const
{
    if (!kind_.placesLate)
        return true;
    // weston frames the window, creates the frame at the screen's origin
    // and moves it where the shell places it, at a frame after the first:
    // the frame's ConfigureNotify says when.
    Window frame = 0;
    if (!waitUntil([&] { return (frame = frameOf(display_, window)) != window && frame; }))
        return false;
    XSelectInput(display_, frame, StructureNotifyMask);
    XSync(display_, False);
    XWindowAttributes attributes;
    bool placed = XGetWindowAttributes(display_, frame, &attributes) &&
                  (attributes.x != 0 || attributes.y != 0);
    // Asks for another frame until the compositor has placed the window:
    // under load, a frame can come too early to count, so one is not enough.
    const Placement area = placement(display_, window);
    const auto deadline = Clock::now() + milliseconds(30000);
    while (!placed && Clock::now() < deadline) {
        XEvent expose{};
        expose.xexpose.type = Expose;
        expose.xexpose.window = window;
        expose.xexpose.width = area.width;
        expose.xexpose.height = area.height;
        XSendEvent(display_, window, False, ExposureMask, &expose);
        XFlush(display_);
        placed = waitUntil(
            [&] {
                XEvent event;
                return XCheckTypedWindowEvent(display_, frame, ConfigureNotify, &event) == True;
            },
            milliseconds(1000));
    }
    XSelectInput(display_, frame, NoEventMask);
    XSync(display_, True);
    return placed;
}

std::string Server::vncSocket() const
{
    return vncSocketIn(dir_.path());
}

} // namespace harness