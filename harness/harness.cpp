/*
 * Runs X display servers and a viewer program as child processes, then drives the viewer and
 * observes it through X. Every program is a Child leading its own process group, so ending it also
 * takes down what it started there. A Server starts the programs behind one display and opens a
 * connection to it; a Viewer starts with that Server's environment and borrows the connection, so
 * the Server has to outlive it. Progress is found by polling: waitUntil repeats a check on
 * windows, output files or captured pixels until it holds or a deadline passes.
 */
#include "harness.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char **environ;

namespace harness {

namespace {

// A window can vanish between two requests; that is an answer, not a reason
// for Xlib's default handler to end the test process.
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

// Xlib keeps one error handler for the whole process, so setting it once covers all connections.
// With errors ignored, a failed request shows only in the return value of the call that made it.
void installErrorHandler()
{
    static bool installed = false;
    if (!installed) {
        XSetErrorHandler(ignoreXError);
        installed = true;
    }
}

// Our connections to rootless servers, whose root window shows nothing.
std::set<Display *> &rootlessDisplays()
{
    static std::set<Display *> displays;
    return displays;
}

// A file that is missing or empty gives "", so logs and output can be polled before the child has
// created them.
std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "DISPLAY=:5" gives "DISPLAY"; an entry without '=' is returned whole, because substr accepts
// npos as a length.
std::string nameOf(const std::string &entry)
{
    return entry.substr(0, entry.find('='));
}

} // namespace

// The test runs before the clock is looked at, so even a zero or negative timeout gets one try,
// and a test that succeeds late still counts as success. A slow test can overrun the timeout,
// since it is not interrupted.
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

// The name field may itself contain spaces and parentheses, hence the search for the last ')'.
// From "42 (a) b) S 1 42 ..." the part kept is "S 1 42 ...", which gives state S, parent 1 and
// group 42. A process that has gone gives nullopt.
std::optional<ProcessStat> processStat(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        return std::nullopt;
    // After the parenthesised name, which may hold anything: state, parent, group.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    ProcessStat process;
    process.pid = pid;
    if (!(fields >> process.state >> process.parent >> process.group))
        return std::nullopt;
    return process;
}

std::vector<ProcessStat> allProcesses()
{
    std::vector<ProcessStat> all;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only all-digit entries of /proc are processes; this also keeps stoi from throwing on
        // names such as "self".
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process can end between the listing and this read; it is then left out.
        if (auto process = processStat(std::stoi(name)))
            all.push_back(*process);
    }
    return all;
}

std::string viewerBinary()
{
    // An ORVEX_BINARY that is set but empty counts as unset.
    if (const char *chosen = std::getenv("ORVEX_BINARY"); chosen && *chosen)
        return chosen;
    return ORVEX_DEFAULT_BINARY;
}

TempDir::TempDir()
{
    // mkdtemp replaces the six X's in place, so the pattern has to be a writable string, and it
    // holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder: " + std::string(strerror(errno)));
    path_ = pattern;
}

TempDir::~TempDir()
{
    // Passing an error_code makes a failed removal report there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// timedOut comes first because a pending status has neither an exit code nor a signal to report.
std::string ExitStatus::describe() const
{
    if (timedOut)
        return "still running";
    if (exited)
        return "exit status " + std::to_string(code);
    return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

Child::Child(const std::vector<std::string> &argv, const std::vector<std::string> &env,
             const std::string &outPath, const std::string &errPath, int keepFd)
{
    // Everything the child needs is built before fork: after it, only
    // async-signal-safe calls.
    std::vector<std::string> environment;
    // An inherited variable is dropped when env sets the same name, so the child does not see two
    // values for it. With env {"DISPLAY=:5"}, an inherited "DISPLAY=:0" is left out and ":5" is
    // appended below.
    for (char **entry = environ; *entry; ++entry) {
        bool replaced = false;
        for (const std::string &mine : env)
            replaced = replaced || nameOf(mine) == nameOf(*entry);
        if (!replaced)
            environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    // These arrays point into the strings of argv and environment, so neither may change from here
    // until exec. Both end with the null pointer that exec requires.
    std::vector<char *> args, envp;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string &e : environment)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    // Taken before the fork, so that the child can tell whether its parent is still the same
    // process.
    const pid_t parent = getpid();

    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed: " + std::string(strerror(errno)));
    if (pid_ == 0) {
        // Die with the test process, however it ends, and lead a group
        // that whatever this starts in turn belongs to.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setpgid(0, 0);
        // If the parent died before prctl took effect, no death signal would ever come. The child
        // has then been given a new parent, so the ids differ and it leaves at once.
        if (getppid() != parent)
            _exit(127);
        int in = open("/dev/null", O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // The kept descriptor becomes number 3, which is what "-displayfd 3" refers to. The copy
        // made by dup2 does not carry the close-on-exec flag that pipe2 put on the original.
        if (keepFd >= 0)
            dup2(keepFd, 3);
        // Closes everything above the standard streams, and above 3 when that is in use, so that
        // the program inherits no connections or pipes of the test process. A stray copy of a
        // pipe's write end would hold back end-of-file for its reader.
        close_range(keepFd >= 0 ? 4 : 3, ~0U, 0);
        // The program is looked up in the PATH of the test process, not in the one passed through
        // envp. exec returns only on failure, which the parent then sees as exit status 127.
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
}

// Kills the whole group, the child's own children included, and reaps the child.
void Child::end()
{
    // Covers a default-made or moved-from Child. The group is signalled even when the child has
    // already been reaped, since its descendants may still be running in it.
    if (pid_ <= 0)
        return;
    ::kill(-pid_, SIGKILL);
    if (!status_)
        reap(true);
}

Child::~Child()
{
    end();
}

Child::Child(Child &&other) noexcept : pid_(other.pid_), status_(other.status_)
{
    // Without this, the destructor of the moved-from object would kill the group that now belongs
    // to the new one.
    other.pid_ = -1;
}

Child &Child::operator=(Child &&other) noexcept
{
    if (this != &other) {
        // The process held so far is killed and reaped before the new one is taken over. Assigning
        // an empty Child() is therefore how a Server stops one of its programs.
        end();
        pid_ = other.pid_;
        status_ = other.status_;
        other.pid_ = -1;
    }
    return *this;
}

// waitpid hands out an exit status once, so it is kept in status_ and later calls return the kept
// copy. nullopt means the child is still running, that there is none, or that waitpid failed.
std::optional<ExitStatus> Child::reap(bool block)
{
    if (status_ || pid_ <= 0)
        return status_;
    int raw = 0;
    pid_t got;
    do
        got = waitpid(pid_, &raw, block ? 0 : WNOHANG);
    while (got < 0 && errno == EINTR);
    if (got != pid_)
        return std::nullopt;
    ExitStatus status;
    status.exited = WIFEXITED(raw);
    status.code = status.exited ? WEXITSTATUS(raw) : -1;
    status.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    status_ = status;
    return status_;
}

// Polls without blocking, so the timeout is kept to within a few milliseconds. On timeout the
// child is left running and status_ stays unset, so a later wait can still get the real status.
ExitStatus Child::wait(milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (auto status = reap(false))
            return *status;
        if (Clock::now() >= deadline) {
            ExitStatus pending;
            pending.timedOut = true;
            return pending;
        }
        std::this_thread::sleep_for(milliseconds(2));
    }
}

// Signals only the child itself, unlike end(), which signals its whole group.
void Child::kill(int signal)
{
    if (running())
        ::kill(pid_, signal);
}

// The child made itself group leader, so its process id is also the group id to look for in /proc.
// Descendants that moved to a group of their own are not found.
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

const char *kindName(DisplayKind kind)
{
    switch (kind) {
    case DisplayKind::Xvfb:
        return "Xvfb";
    case DisplayKind::WindowManager:
        return "WindowManager";
    case DisplayKind::XWayland:
        return "XWayland";
    case DisplayKind::Vnc:
        return "Vnc";
    case DisplayKind::Nested:
        return "Nested";
    case DisplayKind::Depth16:
        return "Depth16";
    case DisplayKind::Softpipe:
        return "Softpipe";
    }
    return "?";
}

namespace {

// Starts an X server given "-displayfd 3" and waits until it writes its
// display number there, which it does once it accepts connections.
std::string startXServer(Child &server, const std::vector<std::string> &argv,
                         const std::vector<std::string> &env, const std::string &log)
{
    int fds[2];
    // Close-on-exec keeps both ends out of programs started by other forks; the child's copy at
    // descriptor 3 is the one meant to survive.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    server = Child(argv, env, log, log, fds[1]);
    // With our copy closed, the server holds the last write end. If it exits early, read() returns
    // 0 and the loop stops at once instead of waiting out the 20 seconds.
    close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + milliseconds(20000);
    // The number may arrive in pieces, so only a newline ends it: "1" followed by "2\n" gives
    // ":12". poll waits at most 100 ms, so the deadline is checked regularly even when nothing is
    // written.
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd ready{fds[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char buffer[32];
        ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos)
        throw std::runtime_error(argv[0] + " did not start: " + readFile(log));
    return ":" + number.substr(0, number.find('\n'));
}

// Opens a connection, trying until the server answers or the time runs out.
Display *connect(const std::string &name, milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (Display *display = XOpenDisplay(name.c_str()))
            return display;
        if (Clock::now() >= deadline)
            throw std::runtime_error("cannot connect to " + name);
        std::this_thread::sleep_for(milliseconds(20));
    }
}

// The line "xserver listening on display :N" in the compositor's log: the X
// display it made for XWayland, which it starts on the first connection.
std::string waitForXWaylandDisplay(const Child &compositor, const std::filesystem::path &log)
{
    const std::string marker = "xserver listening on display ";
    const auto deadline = Clock::now() + milliseconds(20000);
    while (Clock::now() < deadline && compositor.running()) {
        const std::string text = readFile(log);
        const size_t at = text.find(marker);
        if (at != std::string::npos) {
            const size_t end = text.find('\n', at);
            if (end != std::string::npos)
                return text.substr(at + marker.size(), end - at - marker.size());
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    throw std::runtime_error("the compositor made no X display: " + readFile(log));
}

// Whether a window manager has said it runs (_NET_SUPPORTING_WM_CHECK).
bool managed(Display *display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char *data = nullptr;
    // Asking for type XA_WINDOW means a property of another type comes back with no items, so a
    // count of 1 also confirms the type.
    const bool found =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        count == 1;
    if (data)
        XFree(data);
    return found;
}

// A server killed outright leaves its socket behind, and a compositor its
// lock file too: removed here once nothing holds them.
void removeStaleFiles(const std::string &name)
{
    const std::string number = name.substr(1);
    const std::string lock = "/tmp/.X" + number + "-lock";
    const std::string socketPath = "/tmp/.X11-unix/X" + number;
    std::error_code ignored;

    std::ifstream in(lock);
    pid_t owner = 0;
    // Signal 0 delivers nothing and only checks that the process exists. ESRCH means it is gone;
    // EPERM would mean it lives under another user, so the lock stays.
    if (in >> owner && owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH)
        std::filesystem::remove(lock, ignored);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return;
    // The display-opening connect() above hides the system call from ordinary lookup; the global
    // one is found through its sockaddr argument. A refusal means the file is there with no
    // listener. If another server has since taken the number, it accepts and its socket is kept.
    if (connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 &&
        errno == ECONNREFUSED)
        std::filesystem::remove(socketPath, ignored);
    close(probe);
}

} // namespace

// Starts whatever the kind needs, sets name_ to the display the viewer will use and connects to
// it. If a step throws, ~Server does not run, but the members already built are destroyed, so
// started children are still killed and the scratch folder removed.
Server::Server(DisplayKind kind, int width, int height) : kind_(kind)
{
    installErrorHandler();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string log = (dir_.path() / "server.log").string();
    const std::vector<std::string> xvfb{"Xvfb",      "-displayfd", "3",       "-noreset",
                                        "-nolisten", "tcp",        "-screen", "0"};
    auto plainXvfb = [&](int depth) {
        std::vector<std::string> argv = xvfb;
        // Completes "-screen 0" with its geometry: 800 by 600 at depth 24 gives "800x600x24".
        argv.push_back(size + "x" + std::to_string(depth));
        return argv;
    };

    switch (kind) {
    case DisplayKind::Xvfb:
    case DisplayKind::WindowManager:
    case DisplayKind::Softpipe:
        name_ = startXServer(server_, plainXvfb(24), {}, log);
        break;
    case DisplayKind::Depth16:
        name_ = startXServer(server_, plainXvfb(16), {}, log);
        break;
    case DisplayKind::Vnc:
        // No TCP at all: viewers reach it only through a socket only we may open.
        name_ = startXServer(server_,
                             {"Xvnc", "-displayfd", "3", "-noreset", "-nolisten", "tcp",
                              "-geometry", size, "-depth", "24", "-rfbport", "-1", "-rfbunixpath",
                              vncSocket(), "-rfbunixmode", "0600", "-SecurityTypes", "None"},
                             {}, log);
        break;
    case DisplayKind::Nested: {
        // Two servers in a chain: Xvfb is the host, and Xephyr is its client, showing the inner
        // display in a window there. name_ is the inner display and hostName_ the outer one.
        hostName_ = startXServer(host_, plainXvfb(24), {}, log);
        hostDisplay_ = connect(hostName_, milliseconds(5000));
        // The inner server gets a log file of its own, because starting a child truncates its
        // output files and would wipe the host's log.
        name_ = startXServer(
            server_, {"Xephyr", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", size},
            {"DISPLAY=" + hostName_}, (dir_.path() / "nested.log").string());
        break;
    }
    case DisplayKind::XWayland: {
        // The compositor keeps its sockets in a runtime folder of its own.
        const std::filesystem::path runtime = dir_.path() / "runtime";
        std::filesystem::create_directory(runtime);
        // Only the owner gets access, as the XDG specification requires of a runtime directory.
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        const std::filesystem::path westonLog = dir_.path() / "weston.log";
        host_ =
            Child({"weston", "--backend=headless-backend.so", "--xwayland",
                   "--socket=wayland-orvex", "--idle-time=0", "--width=" + std::to_string(width),
                   "--height=" + std::to_string(height), "--log=" + westonLog.string()},
                  {"XDG_RUNTIME_DIR=" + runtime.string(), "WAYLAND_DISPLAY="}, log, log);
        name_ = waitForXWaylandDisplay(host_, westonLog);
        break;
    }
    }
    // The long timeout leaves room for XWayland, which this first connection causes to start.
    display_ = connect(name_, milliseconds(20000));
    if (kind == DisplayKind::XWayland)
        rootlessDisplays().insert(display_);
    // Has to follow the connection, since startWindowManager() watches the root window through
    // display_.
    if (kind == DisplayKind::WindowManager)
        startWindowManager();
}

// Closes our connections, before the servers go.
void Server::disconnect()
{
    // Removed before the close, since a later connection could be allocated at the same address
    // and be taken for a rootless one.
    rootlessDisplays().erase(display_);
    for (Display **display : {&display_, &hostDisplay_}) {
        if (*display)
            XCloseDisplay(*display);
        *display = nullptr;
    }
}

Server::~Server()
{
    disconnect();
    // Programs go in the reverse order of dependence: the window manager, then the server, then
    // the host that a nested server draws on.
    manager_ = Child();
    for (Child *child : {&server_, &host_}) {
        // SIGTERM first gives a server time to remove its own socket and lock; SIGKILL follows
        // only after 5 seconds.
        if (child->running()) {
            child->kill(SIGTERM);
            if (child->wait(milliseconds(5000)).timedOut)
                child->kill(SIGKILL);
        }
        *child = Child(); // and whatever it started
    }
    // Done last, because both checks in removeStaleFiles() depend on the servers being gone
    // already. hostName_ is set only for the nested kind.
    for (const std::string &name : {name_, hostName_})
        if (!name.empty())
            removeStaleFiles(name);
}

pid_t Server::pid() const
{
    if (kind_ != DisplayKind::XWayland)
        return server_.pid();
    // XWayland is the compositor's child, in its process group.
    for (pid_t pid : host_.group()) {
        // /proc/<pid>/comm holds the bare program name, which tells Xwayland from the compositor
        // and its other helpers in the same group. The result is -1 while no such process is
        // there.
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        if (comm >> name && name == "Xwayland")
            return pid;
    }
    return -1;
}

// Child lets these entries replace inherited ones, so the DISPLAY of whoever runs the tests does
// not reach the viewer.
std::vector<std::string> Server::clientEnvironment() const
{
    std::vector<std::string> env{"DISPLAY=" + name_};
    // Makes Mesa's Gallium loader pick the softpipe software renderer; the X server itself is the
    // same Xvfb as for the plain kind.
    if (kind_ == DisplayKind::Softpipe)
        env.emplace_back("GALLIUM_DRIVER=softpipe");
    if (kind_ == DisplayKind::XWayland)
        env.emplace_back("WAYLAND_DISPLAY="); // an X client, not a Wayland one
    return env;
}

void Server::crash()
{
    disconnect();
    if (kind_ == DisplayKind::XWayland) {
        ::kill(pid(), SIGKILL);
        // Xwayland is the compositor's child, not ours, so there is no status for us to collect.
        return;
    }
    server_.kill(SIGKILL);
    // Waiting reaps the server, so it is really gone when the call returns.
    server_.wait(milliseconds(5000));
}

// Takes away what lies beneath the display under test: the outer X server of a nested one, or the
// compositor of XWayland. Only that process is signalled; others in its group are left until the
// Server is destroyed.
void Server::crashHost()
{
    disconnect();
    host_.kill(SIGKILL);
    host_.wait(milliseconds(5000));
}

// Gathers live processes from all three groups; a Child that was never started contributes none.
std::vector<pid_t> Server::processes() const
{
    std::vector<pid_t> all;
    for (const Child *child : {&host_, &server_, &manager_}) {
        const std::vector<pid_t> group = child->group();
        all.insert(all.end(), group.begin(), group.end());
    }
    return all;
}

void Server::killWindowManager()
{
    manager_.kill(SIGKILL);
    manager_.wait(milliseconds(5000));
    // The wait above has reaped the manager; the assignment then kills whatever is left in its
    // group and leaves manager_ empty.
    manager_ = Child();
}

void Server::startWindowManager()
{
    // A configuration folder of its own, so that the user's settings stay out.
    const std::filesystem::path config = dir_.path() / "config";
    std::filesystem::create_directories(config);
    const std::string log = (dir_.path() / "openbox.log").string();
    manager_ = Child({"openbox", "--sm-disable"},
                     {"DISPLAY=" + name_, "XDG_CONFIG_HOME=" + config.string(),
                      "XDG_CACHE_HOME=" + config.string()},
                     log, log);
    // The wait also ends when openbox exits, so that a failed start is reported without delay. The
    // second managed() check tells the two outcomes apart, and covers a timeout as well.
    if (!waitUntil([&] { return managed(display_) || !manager_.running(); }) || !managed(display_))
        throw std::runtime_error("openbox did not start: " + readFile(log));
}

// Does nothing except under XWayland. There it sends the window an Expose event for its full size,
// then waits until its position has stayed the same for 200 ms, or 5 seconds have passed.
void Server::settle(Window window) const
{
    if (kind_ != DisplayKind::XWayland)
        return;
    const Placement where = placement(display_, window);
    XEvent expose{};
    expose.xexpose.type = Expose;
    expose.xexpose.window = window;
    expose.xexpose.width = where.width;
    expose.xexpose.height = where.height;
    XSendEvent(display_, window, False, ExposureMask, &expose);
    XSync(display_, False);

    const milliseconds still(200);
    const auto deadline = Clock::now() + milliseconds(5000);
    Placement last = where;
    auto since = Clock::now();
    while (Clock::now() - since < still && Clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(5));
        const Placement now = placement(display_, window);
        // A move restarts the quiet period: one seen at 150 ms puts the earliest return at about
        // 350 ms. Only the position counts, so a change of size does not restart it.
        if (now.x != last.x || now.y != last.y)
            last = now, since = Clock::now();
    }
}

std::string Server::vncSocket() const
{
    return (dir_.path() / "vnc.socket").string();
}

Viewer::Viewer(const Server &server, const std::vector<std::string> &args,
               const std::vector<std::string> &extraEnv, const std::string &binary,
               bool lineBuffered)
    : display_(server.display())
{
    std::vector<std::string> argv{binary};
    // Standard output goes to a file, which C stdio buffers in large blocks. With stdbuf -oL each
    // line is written as it is finished, so waitForLines() can see it while the viewer still runs.
    if (lineBuffered)
        argv = {"stdbuf", "-oL", binary};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = server.clientEnvironment();
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    process_ =
        Child(argv, env, (dir_.path() / "stdout").string(), (dir_.path() / "stderr").string());
}

// Depth-first search on WM_NAME that stops at the first exact match. A window without a name is
// still searched, since a titled one may lie inside it.
Window findTitled(Display *display, Window under, const char *title)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char *name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::strcmp(name, title) == 0)
                found = children[i];
            XFree(name);
        }
        if (!found)
            found = findTitled(display, children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

Window findTitled(Display *display, const char *title)
{
    return findTitled(display, DefaultRootWindow(display), title);
}

Window Viewer::findWindow(milliseconds timeout)
{
    // Each try overwrites window_, so after a timeout it is 0 even if an earlier search had found
    // the window.
    waitUntil([&] { return (window_ = findTitled(display_, "Orvex")) != 0; }, timeout);
    return window_;
}

// One deadline covers both steps: if finding the window takes 2 of 5 seconds, the picture gets the
// remaining 3. Even with no time left, the picture is tested once.
bool Viewer::waitFirstFrame(milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    if (!findWindow(timeout))
        return false;
    bool shown = false;
    waitForPicture(
        display_, window_,
        [](const Capture &c) {
            // An empty capture has no pixel to look at, for instance when the window is gone or
            // entirely off the screen.
            if (c.image.width == 0)
                return false;
            const std::uint8_t *p = c.image.at(0, 0);
            // The exact comparison also holds at 16-bit depth, because channel() maps an empty
            // channel to 0 and a full one to 255.
            return p[0] == 0 && p[1] == 0 && p[2] == 255;
        },
        std::chrono::duration_cast<milliseconds>(deadline - Clock::now()), &shown);
    return shown;
}

// Asks the viewer to close as a window manager would, with a WM_DELETE_WINDOW message. Sent with
// an empty event mask, it goes to the client that created the window. The viewer decides when to
// exit, so a caller must wait for that separately.
void Viewer::close()
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XSync(display_, False);
}

ExitStatus Viewer::closeAndWait(milliseconds timeout)
{
    close();
    return wait(timeout);
}

std::string Viewer::output() const
{
    return readFile(dir_.path() / "stdout");
}

std::string Viewer::errors() const
{
    return readFile(dir_.path() / "stderr");
}

bool Viewer::waitForLines(size_t count, milliseconds timeout) const
{
    return waitUntil([&] { return outputLines().size() >= count; }, timeout);
}

std::vector<std::string> Viewer::outputLines() const
{
    std::vector<std::string> lines;
    std::istringstream text(output());
    // A last line that has no newline yet is returned too, so waitForLines() may count a line that
    // is still being written.
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

// Width and height come from the attributes; the position comes from translating the window's own
// (0, 0) to the root, since attributes give it relative to the parent. A window that is already
// gone gives all zeros.
Placement placement(Display *display, Window window)
{
    Placement where;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return where;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &where.x, &where.y,
                          &child);
    where.width = attributes.width;
    where.height = attributes.height;
    return where;
}

namespace {

// Whether the root window shows what is on the screen: not under XWayland,
// whose windows live in the compositor's surfaces.
bool rootShowsWindows(Display *display)
{
    return rootlessDisplays().count(display) == 0;
}

// A channel's value, scaled to 0..255, and how far that may be from the
// level drawn: a whole step where the channel keeps fewer than 8 bits.
std::uint8_t channel(unsigned long pixel, unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    // The mask has been shifted down to the channel's largest value. With a 5-bit red mask 0xf800
    // the shift is 11 and the mask becomes 31, so a raw 16 gives 16 * 255 / 31 = 131 and a raw 31
    // gives 255. A zero mask gives 0 without dividing by zero.
    return static_cast<std::uint8_t>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
}

int levelStep(unsigned long mask)
{
    while (mask && !(mask & 1))
        mask >>= 1;
    // Rounds 255 / mask up: 5 bits give 285 / 31 = 9 and 6 bits give 317 / 63 = 5. Channels of 8
    // bits or more, and an empty mask, give 0.
    return mask && mask < 255 ? static_cast<int>((255 + mask - 1) / mask) : 0;
}

} // namespace

// Captures a horizontal band of the window, or everything below top when rows is negative. The
// window's size is recorded in any case; originX and originY say where in the window the image's
// first pixel lies, so callers can convert between the two.
Capture capture(Display *display, Window window, int top, int rows)
{
    Capture shot;
    const Placement where = placement(display, window);
    shot.windowWidth = where.width;
    shot.windowHeight = where.height;
    const int bandTop = std::max(top, 0);
    const int bandBottom = rows < 0 ? where.height : std::min(bandTop + rows, where.height);
    XImage *pixels = nullptr;
    if (rootShowsWindows(display)) {
        // With no window manager the window may hang off the screen: read
        // what the screen shows of it.
        const int screenWidth = DisplayWidth(display, DefaultScreen(display));
        const int screenHeight = DisplayHeight(display, DefaultScreen(display));
        // Clips the band to the screen in root coordinates. A window 100 wide at x = -20 gives
        // left 0 and right 80, so originX becomes 20: the image starts at the window's column 20.
        const int left = std::max(where.x, 0), upper = std::max(where.y + bandTop, 0);
        const int right = std::min(where.x + where.width, screenWidth);
        const int bottom = std::min(where.y + bandBottom, screenHeight);
        // Nothing of the band is on the screen; asking the server for an empty or outside area
        // would be an error.
        if (right <= left || bottom <= upper)
            return shot;
        // Reading the root rather than the window captures what a user would see, including other
        // windows lying on top.
        pixels = XGetImage(display, DefaultRootWindow(display), left, upper,
                           static_cast<unsigned>(right - left),
                           static_cast<unsigned>(bottom - upper), AllPlanes, ZPixmap);
        shot.originX = left - where.x;
        shot.originY = upper - where.y;
    } else if (bandBottom > bandTop && where.width > 0) {
        // Here the root shows nothing, so the window's own contents are read, already in window
        // coordinates.
        pixels = XGetImage(display, window, 0, bandTop, static_cast<unsigned>(where.width),
                           static_cast<unsigned>(bandBottom - bandTop), AllPlanes, ZPixmap);
        shot.originY = bandTop;
    }
    // XGetImage gives null when its request fails, as when the window vanished after placement().
    if (!pixels)
        return shot;
    shot.image = Image(pixels->width, pixels->height);
    shot.levelStep[0] = levelStep(pixels->red_mask);
    shot.levelStep[1] = levelStep(pixels->green_mask);
    shot.levelStep[2] = levelStep(pixels->blue_mask);
    // Bytes can be copied directly only if the masks, pixel size and byte order all match this
    // layout; otherwise the loop takes the slower XGetPixel path, which handles any layout.
    const bool plainRgb = pixels->bits_per_pixel == 32 && pixels->red_mask == 0xff0000 &&
                          pixels->green_mask == 0xff00 && pixels->blue_mask == 0xff &&
                          pixels->byte_order == LSBFirst;
    for (int y = 0; y < shot.image.height; ++y) {
        // Rows may be padded, so the step is bytes_per_line rather than width times pixel size.
        const auto *row = reinterpret_cast<const std::uint8_t *>(pixels->data) +
                          static_cast<size_t>(y) * pixels->bytes_per_line;
        for (int x = 0; x < shot.image.width; ++x) {
            if (plainRgb) {
                // The common 24-bit screen: bytes blue, green, red, unused.
                const std::uint8_t *p = row + 4 * x;
                shot.image.set(x, y, p[2], p[1], p[0]);
                continue;
            }
            const unsigned long pixel = XGetPixel(pixels, x, y);
            shot.image.set(x, y, channel(pixel, pixels->red_mask),
                           channel(pixel, pixels->green_mask), channel(pixel, pixels->blue_mask));
        }
    }
    XDestroyImage(pixels);
    return shot;
}

// Returns the last picture taken whether or not it passed, so that a failing test can still show
// what was there. held, which may be null, tells the two cases apart.
Capture waitForPicture(const std::function<Capture()> &grab,
                       const std::function<bool(const Capture &)> &test, milliseconds timeout,
                       bool *held)
{
    Capture shot;
    const bool ok = waitUntil(
        [&] {
            shot = grab();
            return test(shot);
        },
        timeout);
    if (held)
        *held = ok;
    return shot;
}

Capture waitForPicture(Display *display, Window window,
                       const std::function<bool(const Capture &)> &test, milliseconds timeout,
                       bool *held)
{
    return waitForPicture([&] { return capture(display, window); }, test, timeout, held);
}

Pointer::Pointer(Display *display, Window window) : display_(display), window_(window)
{
    locate();
}

// Caches the window's place on the screen. It has to be called again after the window moves, or
// later motions land relative to the old position.
void Pointer::locate()
{
    const Placement where = placement(display_, window_);
    rootX_ = where.x;
    rootY_ = where.y;
}

void Pointer::moveTo(int x, int y)
{
    // Window coordinates become root ones: with the window at (100, 50), moveTo(10, 5) sends (110,
    // 55). Like the button events, this is only queued in Xlib until flush(), sync() or another
    // call sends it.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX_ + x, rootY_ + y, CurrentTime);
}

void Pointer::press(unsigned button)
{
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
}

void Pointer::release(unsigned button)
{
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
}

void Pointer::flush()
{
    XFlush(display_);
}

void Pointer::sync()
{
    // Unlike flush(), this waits until the server has processed the events; the viewer may still
    // have to read them.
    XSync(display_, False);
}

} // namespace harness
