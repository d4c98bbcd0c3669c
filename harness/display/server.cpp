// The private display servers, one table entry per kind of display.

#include "server.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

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

// Asks a server to end, on which it removes its socket and lock file, and
// kills it only if it does not.
void stopServer(Child &server)
{
    if (server.running()) {
        server.kill(SIGTERM);
        if (server.wait(milliseconds(5000)).timedOut)
            server.kill(SIGKILL);
    }
    server = Child(); // and whatever it started
}

// Starts an X server given "-displayfd 3" and waits until it writes its
// display number there, which it does once it accepts connections.
std::string startXServer(Child &server, const std::vector<std::string> &argv,
                         const std::vector<std::string> &env, const std::string &log)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    server = Child(argv, env, log, log, fds[1], -1, SIGTERM);
    close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + milliseconds(30000);
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd ready{fds[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char buffer[32];
        ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        stopServer(server);
        throw std::runtime_error(argv[0] + " did not start: " + readFile(log));
    }
    std::string display = ":"; // built in steps: GCC 12 misreads ":" + string in C++20
    return display.append(number, 0, number.find('\n'));
}

std::string sizeText(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// An Xvfb on a free display, no TCP.
std::vector<std::string> xvfb(int width, int height, int depth)
{
    return {"Xvfb",     "-displayfd", "3",
            "-noreset", "-nolisten",  "tcp",
            "-screen",  "0",          sizeText(width, height) + "x" + std::to_string(depth)};
}

StartedDisplay startXvfb(const std::filesystem::path &dir, int width, int height, int depth)
{
    StartedDisplay started;
    started.name = startXServer(started.server, xvfb(width, height, depth), {},
                                (dir / "server.log").string());
    return started;
}

StartedDisplay startXvfbWithoutGlx(const std::filesystem::path &dir, int width, int height,
                                   int depth)
{
    std::vector<std::string> argv = xvfb(width, height, depth);
    argv.insert(argv.end(), {"-extension", "GLX"});
    StartedDisplay started;
    started.name = startXServer(started.server, argv, {}, (dir / "server.log").string());
    return started;
}

// s390x's own Xvfb, a big-endian X server, run by qemu-user from the private
// root s390x's viewer is built against, which scripts/test makes with that
// viewer: ORVEX_BIG_ENDIAN_QEMU names the emulator, ORVEX_BIG_ENDIAN_ROOT the root.
struct BigEndianServer {
    std::string qemu, root;
};

BigEndianServer bigEndianServer()
{
    const char *qemu = std::getenv("ORVEX_BIG_ENDIAN_QEMU");
    const char *root = std::getenv("ORVEX_BIG_ENDIAN_ROOT");
    return {qemu ? qemu : "", root ? root : ""};
}

std::string missingBigEndianServer()
{
    const BigEndianServer server = bigEndianServer();
    if (server.qemu.empty() || server.root.empty() ||
        !std::filesystem::exists(server.root + "/usr/bin/Xvfb"))
        return "no big-endian X server: s390x's Xvfb comes in the root scripts/test makes for the "
               "s390x viewer (scripts/test -L s390x), named by ORVEX_BIG_ENDIAN_QEMU and "
               "ORVEX_BIG_ENDIAN_ROOT (ctest sets both)";
    return "";
}

// The server runs its keymap compiler as a command of this machine's, at
// the path it was built with (/usr/bin/xkbcomp). That one must be s390x's
// too, since the keymap it writes is in its own byte order and the server
// reads it in the server's: so the server runs in a mount namespace of its
// own, where that path is a script that runs the root's compiler under the
// same emulator.
StartedDisplay startBigEndianXvfb(const std::filesystem::path &dir, int width, int height,
                                  int depth)
{
    if (const std::string missing = missingBigEndianServer(); !missing.empty())
        throw std::runtime_error(missing);
    const BigEndianServer server = bigEndianServer();
    const std::filesystem::path compiler = dir / "xkbcomp";
    std::ofstream(compiler) << "#!/bin/sh\nexec '" << server.qemu << "' -L '" << server.root
                            << "' '" << server.root << "/usr/bin/xkbcomp' \"$@\"\n";
    std::filesystem::permissions(compiler, std::filesystem::perms::owner_all);
    std::vector<std::string> argv = {"unshare", "--mount"};
    if (geteuid() != 0)
        argv.emplace_back("--map-root-user"); // a namespace of one's own, where one may mount
    argv.insert(argv.end(), {"sh", "-c", "mount --bind \"$0\" /usr/bin/xkbcomp && exec \"$@\"",
                             compiler.string(), server.qemu, "-L", server.root,
                             server.root + "/usr/bin/Xvfb"});
    const std::vector<std::string> options = xvfb(width, height, depth);
    argv.insert(argv.end(), options.begin() + 1, options.end());
    StartedDisplay started;
    started.name = startXServer(started.server, argv, {}, (dir / "server.log").string());
    return started;
}

std::string vncSocketIn(const std::filesystem::path &dir)
{
    return (dir / "vnc.socket").string();
}

StartedDisplay startXvnc(const std::filesystem::path &dir, int width, int height, int depth)
{
    // No TCP at all: viewers reach it only through a socket only we may open.
    StartedDisplay started;
    started.name =
        startXServer(started.server,
                     {"Xvnc", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-geometry",
                      sizeText(width, height), "-depth", std::to_string(depth), "-rfbport", "-1", "-rfbunixpath",
                      vncSocketIn(dir), "-rfbunixmode", "0600", "-SecurityTypes", "None"},
                     {}, (dir / "server.log").string());
    return started;
}

StartedDisplay startXephyr(const std::filesystem::path &dir, int width, int height, int depth)
{
    StartedDisplay started;
    started.hostName =
        startXServer(started.host, xvfb(width, height, depth), {}, (dir / "host.log").string());
    try {
        started.name = startXServer(started.server,
                                    {"Xephyr", "-displayfd", "3", "-noreset", "-nolisten", "tcp",
                                     "-screen", sizeText(width, height)},
                                    {"DISPLAY=" + started.hostName}, (dir / "server.log").string());
    } catch (...) {
        stopServer(started.host);
        throw;
    }
    return started;
}

// The line "xserver listening on display :N" in the compositor's log: the X
// display it made for XWayland, which it starts on the first connection.
std::string waitForXWaylandDisplay(const Child &compositor, const std::filesystem::path &log)
{
    const std::string marker = "xserver listening on display ";
    std::string found;
    waitUntil(
        [&] {
            const std::string text = readFile(log);
            const size_t at = text.find(marker);
            const size_t end = at == std::string::npos ? at : text.find('\n', at);
            if (end != std::string::npos)
                found = text.substr(at + marker.size(), end - at - marker.size());
            return !found.empty() || !compositor.running();
        },
        milliseconds(30000));
    if (found.empty())
        throw std::runtime_error("the compositor made no X display: " + readFile(log));
    return found;
}

// The X server a compositor started for the display it reported ("xserver
// listening on display :N"): its child that holds the display's listening
// socket, which the compositor made and handed over. Found so whatever
// group the compositor put it in (weston 14 gives it a session of its own)
// and whatever it reports of it (weston 10 its process id, weston 14 only
// the program's path); 0 before the compositor has started it.
pid_t xServerOf(pid_t compositor, const std::string &display)
{
    const std::string path = xSocketPath(display);
    std::set<std::string> listening;
    std::istringstream table(readFile("/proc/net/unix"));
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string slot, references, protocol, flags, type, state, inode, name;
        // Flags 00010000: a listening socket.
        if (fields >> slot >> references >> protocol >> flags >> type >> state >> inode >> name &&
            flags == "00010000" && (name == path || name == "@" + path))
            listening.insert("socket:[" + inode + "]");
    }
    for (const ProcessStat &process : allProcesses()) {
        if (process.parent != compositor || !process.alive())
            continue;
        std::error_code error;
        const std::filesystem::path fds = "/proc/" + std::to_string(process.pid) + "/fd";
        for (const auto &fd : std::filesystem::directory_iterator(fds, error))
            if (listening.count(std::filesystem::read_symlink(fd.path(), error).string()))
                return process.pid;
    }
    return 0;
}

// XWayland's depth is the compositor's own, 24 bits.
StartedDisplay startWeston(const std::filesystem::path &dir, int width, int height, int)
{
    // The compositor keeps its sockets in a runtime folder of its own.
    const std::filesystem::path runtime = dir / "runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::filesystem::path log = dir / "weston.log";
    StartedDisplay started;
    started.host =
        Child({"weston", "--backend=headless-backend.so", "--xwayland", "--socket=wayland-orvex",
               "--idle-time=0", "--width=" + std::to_string(width),
               "--height=" + std::to_string(height), "--log=" + log.string()},
              {"XDG_RUNTIME_DIR=" + runtime.string(), "WAYLAND_DISPLAY="},
              (dir / "server.log").string(), (dir / "server.log").string(), -1, -1, SIGTERM);
    started.name = waitForXWaylandDisplay(started.host, log);
    return started;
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
    static const std::vector<DisplayKindInfo> kinds = {
        {.kind = DisplayKind::Xvfb,
         .name = "Xvfb",
         .what = "a bare virtual X server, no window manager",
         .start = startXvfb},
        {.kind = DisplayKind::WindowManager,
         .name = "WindowManager",
         .what = "Xvfb with openbox, a real click-to-focus window manager",
         .start = startXvfb,
         .windowManager = true},
        // An X client, not a Wayland one; the compositor frames and places
        // the window once it has drawn.
        {.kind = DisplayKind::XWayland,
         .name = "XWayland",
         .what = "weston's headless compositor, the viewer through XWayland",
         .start = startWeston,
         .rootless = true,
         .placesLate = true,
         .hostCanDie = true,
         .clientEnvironment = {"WAYLAND_DISPLAY="}},
        {.kind = DisplayKind::Vnc,
         .name = "Vnc",
         .what = "TigerVNC's Xvnc, its RFB clients on a Unix socket",
         .start = startXvnc},
        {.kind = DisplayKind::Nested,
         .name = "Nested",
         .what = "Xephyr showing its screen in a window of an Xvfb",
         .start = startXephyr,
         .hostCanDie = true},
        {.kind = DisplayKind::Depth16,
         .name = "Depth16",
         .what = "Xvfb at 16 bits per pixel",
         .start = startXvfb,
         .depth = 16,
         .benchmarked = false},
        {.kind = DisplayKind::Softpipe,
         .name = "Softpipe",
         .what = "Xvfb, the viewer drawing with Mesa's softpipe rasteriser",
         .start = startXvfb,
         .benchmarked = false,
         .clientEnvironment = {"GALLIUM_DRIVER=softpipe"}},
        {.kind = DisplayKind::NoGlx,
         .name = "NoGlx",
         .what = "Xvfb without the GLX extension: no OpenGL at all",
         .start = startXvfbWithoutGlx,
         .benchmarked = false,
         .openGl = false},
        // Where a little-endian viewer's pixels show reversed, and a
        // big-endian one's as drawn (launcher.h).
        {.kind = DisplayKind::BigEndian,
         .name = "BigEndian",
         .what = "s390x's Xvfb under qemu-user: an X server of the other byte order",
         .start = startBigEndianXvfb,
         .benchmarked = false,
         .reportsFrames = false,
         .missing = missingBigEndianServer},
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
