// Child processes for the harness: starting, waiting, ending, and /proc.

#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char **environ;

namespace harness {

namespace {

std::string nameOf(const std::string &entry)
{
    return entry.substr(0, entry.find('='));
}

} // namespace

bool waitUntil(const std::function<bool()> &test, milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!test()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
}

std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<ProcessStat> processStat(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        return std::nullopt;
    // After the parenthesised name, which may hold anything: state, parent,
    // group, eight fields, then the user and system time.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    ProcessStat process;
    process.pid = pid;
    if (!(fields >> process.state >> process.parent >> process.group))
        return std::nullopt;
    std::string skipped;
    for (int i = 0; i < 8; ++i)
        fields >> skipped;
    unsigned long long user = 0, system = 0;
    if (fields >> user >> system)
        process.cpuTicks = user + system;
    return process;
}

std::vector<ProcessStat> allProcesses()
{
    std::vector<ProcessStat> all;
    std::error_code ignored;
    for (const auto &entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (auto process = processStat(std::stoi(name)))
            all.push_back(*process);
    }
    return all;
}

bool gone(pid_t pid)
{
    const auto process = processStat(pid);
    return !process || !process->alive();
}

bool signalProcess(pid_t pid, int signal)
{
    return pid > 0 && ::kill(pid, signal) == 0;
}

bool signalGroup(pid_t group, int signal)
{
    return group > 0 && killpg(group, signal) == 0;
}

namespace {

// Every scratch folder of one process goes in one folder of its own, which
// a janitor removes if the process dies without doing so (killed, or timed
// out by ctest). The janitor is started twice forked, in a session of its
// own, so that nothing that ends the process and its children ends it too.
// Before it removes the folder, it runs each scratch folder's at-death.sh,
// for what a start keeps outside it (Wine's server folder).
// At a normal exit the process removes the folder, tells the janitor it is
// done, and waits for it to go; otherwise the pipe's end tells it.
struct ScratchRoot {
    pid_t owner = 0;
    std::filesystem::path path;
    int toJanitor = -1;   // "done" at a normal exit; closed by the kernel otherwise
    int fromJanitor = -1; // at its end of file, the janitor has gone
};

ScratchRoot root;

void leaveScratchRoot()
{
    if (root.owner != getpid())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(root.path, ignored);
    // A janitor already gone would raise SIGPIPE; the process is ending anyway.
    signal(SIGPIPE, SIG_IGN);
    if (write(root.toJanitor, "done\n", 5) != 5) {
        // The janitor is gone already: nothing to wait for.
    }
    close(root.toJanitor);
    char byte;
    for (ssize_t got = 1; got > 0 || (got < 0 && errno == EINTR);)
        got = read(root.fromJanitor, &byte, 1);
    close(root.fromJanitor);
    root.owner = 0;
}

const std::filesystem::path &scratchRoot()
{
    if (root.owner == getpid())
        return root.path;
    // A process forked from one with a root makes its own.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder: " + std::string(strerror(errno)));
    int told[2], gone[2];
    if (pipe2(told, O_CLOEXEC) != 0 || pipe2(gone, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make the scratch folder's pipes");
    const pid_t first = fork();
    if (first < 0)
        throw std::runtime_error("fork failed: " + std::string(strerror(errno)));
    if (first == 0) {
        if (fork() == 0) {
            setsid();
            dup2(told[0], 0);
            dup2(gone[1], 1);
            close_range(3, ~0U, 0);
            execl("/bin/sh", "sh", "-c",
                  "read -r said; [ \"$said\" = done ] && exit; "
                  "for job in \"$1\"/*/at-death.sh; do [ -f \"$job\" ] && sh \"$job\"; done; "
                  "rm -rf -- \"$1\"",
                  "sh", pattern.c_str(), static_cast<char *>(nullptr));
        }
        _exit(0);
    }
    while (waitpid(first, nullptr, 0) < 0 && errno == EINTR) {
    }
    close(told[0]);
    close(gone[1]);
    const bool firstRoot = root.owner == 0;
    root = {getpid(), pattern, told[1], gone[0]};
    if (firstRoot)
        std::atexit(leaveScratchRoot);
    return root.path;
}

} // namespace

TempDir::TempDir()
{
    std::string pattern = (scratchRoot() / "orvex-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder: " + std::string(strerror(errno)));
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ExitStatus::describe() const
{
    if (timedOut)
        return "still running";
    if (exited)
        return "exit status " + std::to_string(code);
    return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

Child::Child(const std::vector<std::string> &argv, const std::vector<std::string> &env,
             const std::string &outPath, const std::string &errPath, int keepFd, int outFd,
             int deathSignal, int keepFd4)
{
    // Everything the child needs is built before fork: after it, only
    // async-signal-safe calls.
    std::vector<std::string> environment;
    for (char **entry = environ; *entry; ++entry) {
        bool replaced = false;
        for (const std::string &mine : env)
            replaced = replaced || nameOf(mine) == nameOf(*entry);
        if (!replaced)
            environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char *> args, envp;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string &e : environment)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    const bool sameFile = outPath == errPath; // a log for both, written in order

    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed: " + std::string(strerror(errno)));
    if (pid_ > 0) {
        // Both sides make the group, so that it exists whichever runs
        // first, and an early end() reaches it. (It fails harmlessly once
        // the child has exec'd, having made it itself.)
        setpgid(pid_, pid_);
        return;
    }
    {
        // Die with the test process, however it ends, and lead a group
        // that whatever this starts in turn belongs to.
        prctl(PR_SET_PDEATHSIG, deathSignal);
        setpgid(0, 0);
        if (getppid() != parent)
            _exit(127);
        int in = open("/dev/null", O_RDONLY);
        int out = outFd >= 0 ? dup(outFd) : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = sameFile ? dup(out) : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // dup2 onto itself keeps close-on-exec: the flag is cleared instead.
        // A descriptor 4 is moved above both first, so that neither move
        // overwrites the other's source.
        if (keepFd4 >= 0 && (keepFd4 = fcntl(keepFd4, F_DUPFD, 5)) < 0)
            _exit(127);
        if (keepFd == 3)
            fcntl(3, F_SETFD, 0);
        else if (keepFd >= 0)
            dup2(keepFd, 3);
        if (keepFd4 >= 0)
            dup2(keepFd4, 4);
        close_range(keepFd4 >= 0 ? 5 : keepFd >= 0 ? 4 : 3, ~0U, 0);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
}

// Kills the whole group, the child's own children included, reaps the child,
// and waits until the rest of the group is gone too, so that what they held
// (an X server's socket, say) is free once this returns. The child is
// reaped only here, after the group's signal: until then, even having
// exited, it holds its id and its group's, so no signal can reach a
// process that took over a reused id.
void Child::end()
{
    if (pid_ <= 0)
        return;
    signalGroup(pid_, SIGKILL);
    collect(true);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (!waitUntil([&] { return group().empty(); }, milliseconds(5000)))
        std::fprintf(stderr, "Processes of group %d outlived SIGKILL by 5 s; the suite's "
                             "leftovers check names them.\n", pid_);
}

Child::~Child()
{
    end();
}

Child::Child(Child &&other) noexcept : pid_(other.pid_), status_(other.status_)
{
    other.pid_ = -1;
}

Child &Child::operator=(Child &&other) noexcept
{
    if (this != &other) {
        end();
        pid_ = other.pid_;
        status_ = other.status_;
        other.pid_ = -1;
    }
    return *this;
}

std::optional<ExitStatus> Child::collect(bool block)
{
    if (status_ || pid_ <= 0)
        return status_;
    siginfo_t info{};
    int got;
    // WNOWAIT: the exit is learnt, and the child left a zombie (see end()).
    do
        got = waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT | (block ? 0 : WNOHANG));
    while (got < 0 && errno == EINTR);
    if (got != 0 || info.si_pid != pid_)
        return std::nullopt;
    ExitStatus status;
    status.exited = info.si_code == CLD_EXITED;
    status.code = status.exited ? info.si_status : -1;
    status.signal = status.exited ? 0 : info.si_status;
    status_ = status;
    return status_;
}

ExitStatus Child::wait(milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (auto status = collect(false))
            return *status;
        if (Clock::now() >= deadline) {
            ExitStatus pending;
            pending.timedOut = true;
            return pending;
        }
        std::this_thread::sleep_for(milliseconds(2));
    }
}

void Child::kill(int signal)
{
    if (running())
        signalProcess(pid_, signal);
}

std::vector<pid_t> Child::group() const
{
    std::vector<pid_t> members;
    if (pid_ <= 0)
        return members;
    for (const ProcessStat &process : allProcesses())
        if (process.group == pid_ && process.alive())
            members.push_back(process.pid);
    return members;
}

ExitStatus runCommand(const std::vector<std::string> &argv, std::string *output,
                      std::string *errors, milliseconds timeout)
{
    TempDir scratch;
    const auto out = scratch.path() / "out", err = scratch.path() / "err";
    Child command(argv, {}, out.string(), err.string());
    const ExitStatus status = command.wait(timeout);
    if (output)
        *output = readFile(out);
    if (errors)
        *errors = readFile(err);
    return status;
}

} // namespace harness
