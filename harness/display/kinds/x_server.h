#pragma once

// What the kinds' start functions share: starting an X server that names
// its display on -displayfd, ending one, and the Xvfb most of them run.

#include <string>
#include <vector>

#include "process.h"

namespace harness {

// Starts an X server given "-displayfd 3" and waits until it writes its
// display number there, which it does once it accepts connections.
std::string startXServer(Child &server, const std::vector<std::string> &argv,
                         const std::vector<std::string> &env, const std::string &log);

// Asks a server to end, on which it removes its socket and lock file, and
// kills it only if it does not.
void stopServer(Child &server);

// "WIDTHxHEIGHT", a screen's size as the servers take it.
std::string sizeText(int width, int height);

// An Xvfb on a free display, no TCP.
std::vector<std::string> xvfb(int width, int height, int depth);

} // namespace harness
