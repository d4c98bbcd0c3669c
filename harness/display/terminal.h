#pragma once

// A pseudo-terminal for a program's standard output: on a terminal, the C
// library writes each line as it ends, on every platform and under every
// emulator, where stdbuf reaches only native programs. What arrives is
// copied to a file as it comes.

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace harness {

// The text a console shows for what it was sent: a console that draws its
// screen with cursor movements (Wine's conhost) sends "\x1b[1C" for a
// space. Understands what such a console sends for plain lines; any other
// control sequence is kept, visible, so that nothing is hidden.
class ConsoleText {
  public:
    // Adds what arrived; returns the text it completes.
    std::string feed(const std::string &bytes);

  private:
    std::string pending_; // an unfinished control sequence
};

class Terminal {
  public:
    // Output goes to `file`, as a console would show it when `drawn`.
    Terminal(const std::filesystem::path &file, bool drawn);
    ~Terminal();
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    // The end a child's standard output is given; closed here once it has one.
    int programSide() const { return program_; }
    void closeProgramSide();
    // Copies everything already written, then stops: for when the program is gone.
    void finish();

  private:
    void copy();

    int ours_ = -1, program_ = -1;
    std::filesystem::path file_;
    bool drawn_;
    std::atomic<bool> stop_{false};
    std::thread copier_;
};

} // namespace harness
