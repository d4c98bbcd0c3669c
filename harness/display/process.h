#pragma once

// Child processes for the harness: starting them, waiting on them, ending
// them with everything they started, and reading /proc.

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace harness {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Polls until the test holds or the time runs out; whether it held.
bool waitUntil(const std::function<bool()> &test, milliseconds timeout = milliseconds(10000));

// A whole file, or "" when it cannot be read.
std::string readFile(const std::filesystem::path &path);

// A process as /proc/PID/stat shows it.
struct ProcessStat {
    pid_t pid = 0;
    char state = '?'; // 'Z' for a zombie
    pid_t parent = 0;
    pid_t group = 0;
    // Processor time used so far, all its threads, in clock ticks.
    unsigned long long cpuTicks = 0;
    bool alive() const { return state != 'Z' && state != 'X'; }
};
// One process, if it still exists at all.
std::optional<ProcessStat> processStat(pid_t pid);
// Every process on the machine.
std::vector<ProcessStat> allProcesses();
// Whether a process is gone: no such process, or only a zombie left.
bool gone(pid_t pid);

// Sends a signal to one process, or to every process of one group. Either
// refuses an id of 0 or less, which kill() would take to mean the caller's
// own group or every process the user owns; whether it was sent.
bool signalProcess(pid_t pid, int signal);
bool signalGroup(pid_t group, int signal);

// A scratch folder removed with everything in it when it goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::filesystem::path &path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// How a child process ended, if it did.
struct ExitStatus {
    bool exited = false;   // ended through exit()
    int code = -1;         // its status when it did
    int signal = 0;        // the signal that ended it otherwise
    bool timedOut = false; // still running when we stopped waiting
    std::string describe() const;
};

// A child process that is killed and reaped when this goes, whatever happened.
// Until then, even once it has ended, its id stays its own.
// It leads a process group of its own, so that whatever it starts in turn is
// killed with it, and it dies with the process that started it.
class Child {
  public:
    Child() = default;
    // Standard output and error go to the two files, or standard output to
    // outFd where one is given; keepFd, if given, becomes the child's
    // descriptor 3, and keepFd4 its 4 (a browser's remote control speaks
    // over both). The child gets deathSignal when the process that
    // started it dies: a server is asked to end (SIGTERM), so that it takes
    // its socket and lock file with it.
    Child(const std::vector<std::string> &argv, const std::vector<std::string> &env,
          const std::string &outPath, const std::string &errPath, int keepFd = -1,
          int outFd = -1, int deathSignal = SIGKILL, int keepFd4 = -1);
    ~Child();
    Child(Child &&other) noexcept;
    Child &operator=(Child &&other) noexcept;
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !status_; }
    ExitStatus wait(milliseconds timeout);
    void kill(int signal);
    // Every process of its group still running, itself included.
    std::vector<pid_t> group() const;

  private:
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
    // How the child ended, once it has; it stays a zombie until end().
    std::optional<ExitStatus> collect(bool block);
    void end();
};

// Runs a command to its end (or kills it at the timeout); how it ended, with
// its standard output and error where asked for.
ExitStatus runCommand(const std::vector<std::string> &argv, std::string *output = nullptr,
                      std::string *errors = nullptr, milliseconds timeout = milliseconds(120000));

} // namespace harness
