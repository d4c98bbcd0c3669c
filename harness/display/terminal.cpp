// A pseudo-terminal for a program's standard output.

#include "terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace harness {

std::string ConsoleText::feed(const std::string &bytes)
{
    std::string text;
    for (char c : bytes) {
        if (pending_.empty() && c != '\x1b') {
            text += c;
            continue;
        }
        pending_ += c;
        // ESC [ parameters... final byte (0x40 to 0x7e).
        if (pending_.size() < 2 || (pending_.size() >= 3 && (c < 0x40 || c > 0x7e)))
            continue;
        if (pending_[1] != '[') {
            text += "<ESC>" + pending_.substr(1);
            pending_.clear();
            continue;
        }
        if (pending_.size() == 2)
            continue;
        const std::string parameters = pending_.substr(2, pending_.size() - 3);
        const bool count = !parameters.empty() && parameters.size() <= 4 &&
                           parameters.find_first_not_of("0123456789") == std::string::npos;
        if (c == 'C' && (parameters.empty() || count)) // the cursor forward over blank cells
            text.append(parameters.empty() ? 1 : std::stoul(parameters), ' ');
        else if (c == 'K' && parameters.empty()) {
            // erases the rest of the line, which has nothing yet
        } else if ((c == 'h' || c == 'l') && parameters == "?25") {
            // shows or hides the cursor
        } else {
            text += "<ESC>" + pending_.substr(1);
        }
        pending_.clear();
    }
    return text;
}

Terminal::Terminal(const std::filesystem::path &file, bool drawn) : file_(file), drawn_(drawn)
{
    ours_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (ours_ < 0 || grantpt(ours_) != 0 || unlockpt(ours_) != 0)
        throw std::runtime_error("no pseudo-terminal: " + std::string(strerror(errno)));
    program_ = open(ptsname(ours_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (program_ < 0)
        throw std::runtime_error("cannot open the pseudo-terminal: " + std::string(strerror(errno)));
    // Raw: bytes pass as written, "\n" not turned into "\r\n".
    termios mode{};
    tcgetattr(program_, &mode);
    cfmakeraw(&mode);
    tcsetattr(program_, TCSANOW, &mode);
    fcntl(ours_, F_SETFL, fcntl(ours_, F_GETFL) | O_NONBLOCK);
    std::ofstream(file_, std::ios::trunc).flush();
    copier_ = std::thread([this] { copy(); });
}

Terminal::~Terminal()
{
    finish();
    closeProgramSide();
    close(ours_);
}

void Terminal::closeProgramSide()
{
    if (program_ >= 0)
        close(program_);
    program_ = -1;
}

void Terminal::finish()
{
    stop_ = true;
    if (copier_.joinable())
        copier_.join();
}

void Terminal::copy()
{
    ConsoleText console;
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    for (;;) {
        // Checked before reading, so that a stop copies all that came before it.
        const bool last = stop_;
        char buffer[65536];
        const ssize_t got = read(ours_, buffer, sizeof buffer);
        if (got > 0) {
            const std::string bytes(buffer, static_cast<size_t>(got));
            out << (drawn_ ? console.feed(bytes) : bytes);
            out.flush();
            continue;
        }
        if (last)
            return;
        // Nothing yet, or no writer left (EIO): wait for more or for the stop.
        pollfd ready{ours_, POLLIN, 0};
        if (got < 0 && errno == EAGAIN)
            poll(&ready, 1, 20);
        else
            usleep(20000);
    }
}

} // namespace harness
