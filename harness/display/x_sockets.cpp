// The files an X server keeps for a display.

#include "x_sockets.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace harness {

// Drops the leading colon, so ":7" gives /tmp/.X11-unix/X7. The name must be a bare ":N": a screen
// suffix such as ".0" would end up in the path.
std::string xSocketPath(const std::string &display)
{
    return "/tmp/.X11-unix/X" + display.substr(1);
}

std::string xLockPath(const std::string &display)
{
    return "/tmp/.X" + display.substr(1) + "-lock";
}

bool socketLeftBehind(const std::string &name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, xSocketPath(name).c_str(), sizeof address.sun_path - 1);
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    // A live server accepts and a missing file gives ENOENT, so only a refusal means an abandoned
    // socket. errno is read before close() can change it.
    const bool refused =
        connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 &&
        errno == ECONNREFUSED;
    close(probe);
    return refused;
}

bool lockLeftBy(const std::string &name, pid_t server)
{
    pid_t holder = 0;
    // A lock file that is missing or holds no number fails the extraction and gives false.
    return std::ifstream(xLockPath(name)) >> holder && holder == server;
}

} // namespace harness
