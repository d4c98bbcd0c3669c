// weston's headless compositor, the viewer reaching it through XWayland.

#include <signal.h>

#include <set>
#include <sstream>
#include <stdexcept>

#include "kinds.h"
#include "x_sockets.h"

namespace harness {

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

namespace {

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

} // namespace

// An X client, not a Wayland one; the compositor frames and places the
// window once it has drawn.
DisplayKindInfo xWaylandKind()
{
    return {.kind = DisplayKind::XWayland,
            .name = "XWayland",
            .what = "weston's headless compositor, the viewer through XWayland",
            .start = startWeston,
            .rootless = true,
            .placesLate = true,
            .hostCanDie = true,
            .clientEnvironment = {"WAYLAND_DISPLAY="}};
}

} // namespace harness
