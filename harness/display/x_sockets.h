#pragma once

// The files an X server keeps for display ":N": its socket and its lock
// file. Needs no X library, so that the suite's reaper can judge them.

#include <sys/types.h>

#include <string>

namespace harness {

// Where the X server of display ":N" keeps its socket, and its lock file
// (which holds the server's process id).
std::string xSocketPath(const std::string &display);
std::string xLockPath(const std::string &display);

// Whether a display's socket is there with nothing listening on it, as a
// server killed outright leaves it.
bool socketLeftBehind(const std::string &name);
// Whether the display's lock file still names this server's process, as one
// killed outright leaves it. Once the server has gone, another may hold the
// number, with a lock and a socket of its own: neither is this one's.
bool lockLeftBy(const std::string &name, pid_t server);

} // namespace harness
