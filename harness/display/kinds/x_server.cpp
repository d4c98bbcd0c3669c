// Starting and ending the X servers the kinds of display run on.

#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <stdexcept>

namespace harness {

// Servers are started here with a pipe as their descriptor 3, and the display name is built from
// what they write to it. A start that fails ends its server through stopServer() before it throws,
// so the caller's Child is left empty.
void stopServer(Child &server)
{
    if (server.running()) {
        server.kill(SIGTERM);
        if (server.wait(milliseconds(5000)).timedOut)
            server.kill(SIGKILL);
    }
    // Assigning an empty Child runs end() on the old one, which kills what is left of the group
    // and reaps the server.
    server = Child(); // and whatever it started
}

std::string startXServer(Child &server, const std::vector<std::string> &argv,
                         const std::vector<std::string> &env, const std::string &log)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    server = Child(argv, env, log, log, fds[1], -1, SIGTERM);
    // With our copy of the write end closed, a server that exits early gives end of file at once,
    // not a wait of 30 seconds.
    close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + milliseconds(30000);
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd ready{fds[0], POLLIN, 0};
        // Waits in slices of 100 ms, so that the deadline is checked even when nothing arrives.
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char buffer[32];
        ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    // The newline marks a complete number: "12" alone could be the start of "123". "12\n" gives
    // ":12".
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

std::vector<std::string> xvfb(int width, int height, int depth)
{
    return {"Xvfb",     "-displayfd", "3",
            "-noreset", "-nolisten",  "tcp",
            "-screen",  "0",          sizeText(width, height) + "x" + std::to_string(depth)};
}

} // namespace harness
