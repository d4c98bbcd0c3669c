#include "harness.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

void installErrorHandler()
{
    static bool installed = false;
    if (!installed) {
        XSetErrorHandler(ignoreXError);
        installed = true;
    }
}

std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string nameOf(const std::string &entry)
{
    return entry.substr(0, entry.find('='));
}

} // namespace

std::string viewerBinary()
{
    if (const char *chosen = std::getenv("ORVEX_BINARY"); chosen && *chosen)
        return chosen;
    return ORVEX_DEFAULT_BINARY;
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-XXXXXX").string();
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
             const std::string &outPath, const std::string &errPath, int keepFd)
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

    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed: " + std::string(strerror(errno)));
    if (pid_ == 0) {
        // Die with the test process, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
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
        if (keepFd >= 0)
            dup2(keepFd, 3);
        close_range(keepFd >= 0 ? 4 : 3, ~0U, 0);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
}

Child::~Child()
{
    if (running()) {
        kill(SIGKILL);
        reap(true);
    }
}

Child::Child(Child &&other) noexcept : pid_(other.pid_), status_(other.status_)
{
    other.pid_ = -1;
}

Child &Child::operator=(Child &&other) noexcept
{
    if (this != &other) {
        if (running()) {
            kill(SIGKILL);
            reap(true);
        }
        pid_ = other.pid_;
        status_ = other.status_;
        other.pid_ = -1;
    }
    return *this;
}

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

void Child::kill(int signal)
{
    if (running())
        ::kill(pid_, signal);
}

Xvfb::Xvfb(int width, int height)
{
    installErrorHandler();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ =
        Child({"Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", screen},
              {}, "/dev/null", "/dev/null", fds[1]);
    close(fds[1]);

    // The server writes its display number once it accepts connections.
    std::string number;
    const auto deadline = Clock::now() + milliseconds(20000);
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
        throw std::runtime_error("Xvfb did not start");
    name_ = ":" + number.substr(0, number.find('\n'));
    display_ = XOpenDisplay(name_.c_str());
    if (!display_)
        throw std::runtime_error("cannot connect to Xvfb on " + name_);
}

Xvfb::~Xvfb()
{
    if (display_)
        XCloseDisplay(display_);
    server_.kill(SIGTERM);
    if (server_.wait(milliseconds(5000)).timedOut)
        server_.kill(SIGKILL);
}

void Xvfb::crash()
{
    XCloseDisplay(display_);
    display_ = nullptr;
    server_.kill(SIGKILL);
    server_.wait(milliseconds(5000));
}

Viewer::Viewer(const Xvfb &server, const std::vector<std::string> &args,
               const std::vector<std::string> &extraEnv, const std::string &binary)
    : display_(server.display())
{
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env{"DISPLAY=" + server.name()};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    process_ =
        Child(argv, env, (dir_.path() / "stdout").string(), (dir_.path() / "stderr").string());
}

Window Viewer::findWindow(milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!window_ && Clock::now() < deadline) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !window_; ++i) {
                char *title = nullptr;
                if (XFetchName(display_, children[i], &title) && title) {
                    if (std::strcmp(title, "Orvex") == 0)
                        window_ = children[i];
                    XFree(title);
                }
            }
            XFree(children);
        }
        if (!window_)
            std::this_thread::sleep_for(milliseconds(2));
    }
    return window_;
}

bool Viewer::waitFirstFrame(milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    if (!findWindow(timeout))
        return false;
    bool shown = false;
    waitForPicture(
        display_, window_,
        [](const Capture &c) {
            if (c.image.width == 0)
                return false;
            const std::uint8_t *p = c.image.at(0, 0);
            return p[0] == 0 && p[1] == 0 && p[2] == 255;
        },
        std::chrono::duration_cast<milliseconds>(deadline - Clock::now()), &shown);
    return shown;
}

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

std::vector<std::string> Viewer::outputLines() const
{
    std::vector<std::string> lines;
    std::istringstream text(output());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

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

Capture capture(Display *display, Window window, int top, int rows)
{
    Capture shot;
    const Placement where = placement(display, window);
    shot.windowWidth = where.width;
    shot.windowHeight = where.height;
    // With no window manager the window may hang off the screen: read what
    // the screen shows of it.
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    const int bandTop = where.y + std::max(top, 0);
    const int bandBottom = rows < 0 ? where.y + where.height : bandTop + rows;
    const int left = std::max(where.x, 0), upper = std::max(bandTop, 0);
    const int right = std::min(where.x + where.width, screenWidth);
    const int bottom = std::min({where.y + where.height, bandBottom, screenHeight});
    if (right <= left || bottom <= upper)
        return shot;
    XImage *pixels = XGetImage(display, DefaultRootWindow(display), left, upper,
                               static_cast<unsigned>(right - left),
                               static_cast<unsigned>(bottom - upper), AllPlanes, ZPixmap);
    if (!pixels)
        return shot;
    shot.originX = left - where.x;
    shot.originY = upper - where.y;
    shot.image = Image(right - left, bottom - upper);
    const bool plainRgb = pixels->bits_per_pixel == 32 && pixels->red_mask == 0xff0000 &&
                          pixels->green_mask == 0xff00 && pixels->blue_mask == 0xff &&
                          pixels->byte_order == LSBFirst;
    auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<std::uint8_t>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
    };
    for (int y = 0; y < shot.image.height; ++y) {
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

Capture waitForPicture(Display *display, Window window,
                       const std::function<bool(const Capture &)> &test, milliseconds timeout,
                       bool *held)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        Capture shot = capture(display, window);
        const bool ok = test(shot);
        if (ok || Clock::now() >= deadline) {
            if (held)
                *held = ok;
            return shot;
        }
        std::this_thread::sleep_for(milliseconds(3));
    }
}

Pointer::Pointer(Display *display, Window window) : display_(display)
{
    const Placement where = placement(display, window);
    rootX_ = where.x;
    rootY_ = where.y;
}

void Pointer::moveTo(int x, int y)
{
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
    XSync(display_, False);
}

} // namespace harness
