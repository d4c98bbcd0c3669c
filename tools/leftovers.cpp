// Runs a command as a child subreaper, so that whatever it starts and leaves
// running comes back to this process, and nothing else on the machine does.
// Its temporary files go in a folder of this run's own (TMPDIR), so that
// whatever is left there is the command's. When the command ends, lists
// what is left (processes, temporary files, X sockets with no server),
// ends and removes what is its own, and exits with the command's status, or
// 1 when anything was left.
// Usage: orvex-leftovers COMMAND [ARGUMENT...]

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "process.h"
#include "x_sockets.h"

using namespace harness;

namespace {

// Our children still running: orphans of the command, re-parented here.
std::vector<pid_t> orphans()
{
    std::vector<pid_t> found;
    for (const ProcessStat &process : allProcesses())
        if (process.parent == getpid() && process.alive())
            found.push_back(process.pid);
    return found;
}

std::string commandLine(pid_t pid)
{
    std::string text = readFile("/proc/" + std::to_string(pid) + "/cmdline");
    for (char &c : text)
        if (c == '\0')
            c = ' ';
    return text;
}

volatile sig_atomic_t forwardTo = 0;

// Passed on to the command, so that it ends its tests and their servers
// itself; this process stays to see what it leaves.
void passOn(int signal)
{
    if (forwardTo > 0)
        kill(forwardTo, signal);
}

// The display sockets there are now ("X0", "X1", ...).
std::set<std::string> xSockets()
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/tmp/.X11-unix", error))
        names.insert(entry.path().filename().string());
    return names;
}

// The X servers' lock files there are now ("/tmp/.X0-lock", ...), each
// holding its server's process id.
std::set<std::string> xLocks()
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/tmp", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".X", 0) == 0 && name.size() > 7 &&
            name.compare(name.size() - 5, 5, "-lock") == 0)
            names.insert(entry.path().string());
    }
    return names;
}

// Whether a lock file names a process that is gone: its server was killed
// outright.
bool lockLeftBehind(const std::string &path)
{
    std::ifstream in(path);
    pid_t owner = 0;
    return in >> owner && owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH;
}

// The folders Debian's Wine makes for its servers in /tmp (it runs without
// TMPDIR): each start's is removed as the start ends.
std::set<std::string> wineFolders()
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/tmp", error))
        if (entry.path().filename().string().rfind("wine-", 0) == 0 && entry.is_directory(error))
            names.insert(entry.path().string());
    return names;
}

// Whether a Wine server's folder is one of this run's: it holds the
// server-DEVICE-INODE folder of a prefix the run recorded, a line each, as
// it made it (harness/run/launcher.cpp), not another Wine's on the machine.
bool oneOfOurs(const std::string &folder, const std::string &record)
{
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        if (record.find(entry.path().filename().string() + "\n") != std::string::npos)
            return true;
    return false;
}

void reapAll()
{
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COMMAND [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("cannot become a child subreaper");
        return 2;
    }
    // The run's own temporary folder, and the X sockets there before it.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("cannot make the run's temporary folder");
        return 2;
    }
    const std::filesystem::path run = pattern;
    setenv("TMPDIR", run.c_str(), 1);
    // Where each Wine start names the server folder its prefix will have.
    const std::string wineServers = run.string() + ".wine-servers";
    setenv("ORVEX_WINE_SERVERS", wineServers.c_str(), 1);
    const std::set<std::string> socketsBefore = xSockets();
    const std::set<std::string> wineBefore = wineFolders();
    const std::set<std::string> locksBefore = xLocks();

    const pid_t command = fork();
    if (command < 0) {
        std::perror("fork");
        return 2;
    }
    if (command == 0) {
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }
    // The terminal's Ctrl+C reaches the command too; this waits for it. A
    // SIGTERM or SIGHUP sent to this process alone is passed on.
    signal(SIGINT, SIG_IGN);
    forwardTo = command;
    struct sigaction forward {};
    forward.sa_handler = passOn;
    sigemptyset(&forward.sa_mask);
    sigaction(SIGTERM, &forward, nullptr);
    sigaction(SIGHUP, &forward, nullptr);
    int raw = 0;
    while (waitpid(command, &raw, 0) < 0 && errno == EINTR) {
    }
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);

    reapAll();
    bool filesLeft = false;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(run, error)) {
        if (!filesLeft)
            std::fprintf(stderr, "FAILED: temporary files left behind by %s:\n", argv[1]);
        std::fprintf(stderr, "  %s\n", entry.path().c_str());
        // What is in it tells whose it was.
        int shown = 0;
        for (auto inside = std::filesystem::recursive_directory_iterator(entry.path(), error);
             !error && inside != std::filesystem::recursive_directory_iterator() && shown < 8;
             inside.increment(error), ++shown)
            std::fprintf(stderr, "    %s\n", inside->path().c_str());
        filesLeft = true;
    }
    for (const std::string &socket : xSockets())
        if (!socketsBefore.count(socket) && socketLeftBehind(":" + socket.substr(1))) {
            std::fprintf(stderr, "FAILED: an X socket left with no server: /tmp/.X11-unix/%s\n",
                         socket.c_str());
            filesLeft = true;
        }
    for (const std::string &lock : xLocks())
        if (!locksBefore.count(lock) && lockLeftBehind(lock)) {
            std::fprintf(stderr, "FAILED: an X lock file left with no server: %s\n", lock.c_str());
            std::filesystem::remove(lock, error);
            filesLeft = true;
        }
    const std::string ourServers = readFile(wineServers);
    std::filesystem::remove(wineServers, error);
    for (const std::string &folder : wineFolders())
        if (!wineBefore.count(folder) && oneOfOurs(folder, ourServers)) {
            std::fprintf(stderr, "FAILED: a Wine server's folder made during the run is left: %s "
                                 "(remove it with rm -rf once no Wine of yours runs)\n",
                         folder.c_str());
            filesLeft = true;
        }
    std::vector<pid_t> left = orphans();
    if (left.empty()) {
        std::filesystem::remove_all(run, error);
        return filesLeft && status == 0 ? 1 : status;
    }
    std::fprintf(stderr, "FAILED: processes left behind by %s:\n", argv[1]);
    for (pid_t pid : left)
        std::fprintf(stderr, "  %d %s\n", pid, commandLine(pid).c_str());
    // Asked to end first, so that a server removes its socket and lock file
    // as it goes; ending one may hand us its own children in turn. They are
    // all our children, reaped only after the last signal to them, so none
    // of their ids can have passed to another process meanwhile.
    for (int round = 0; round < 50 && !left.empty(); ++round) {
        for (pid_t pid : left)
            signalProcess(pid, SIGTERM);
        const bool ended = waitUntil(
            [&] {
                for (pid_t pid : left)
                    if (!gone(pid))
                        return false;
                return true;
            },
            milliseconds(5000));
        if (!ended)
            for (pid_t pid : left)
                signalProcess(pid, SIGKILL);
        waitUntil([&] { return std::all_of(left.begin(), left.end(), gone); }, milliseconds(5000));
        reapAll();
        left = orphans();
    }
    std::filesystem::remove_all(run, error);
    return status != 0 ? status : 1;
}
