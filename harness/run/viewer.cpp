// One run of the built viewer on a private display.

#include "viewer.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "frame_wait.h"
#include "x_windows.h"

namespace harness {

namespace {

// The last `count` lines of `text`, where a browser's start may have
// written thousands.
std::string lastLines(const std::string &text, int count)
{
    size_t from = text.size();
    // Back past the text's own last newline, then over `count` more.
    if (from > 0 && text[from - 1] == '\n')
        --from;
    for (int lines = 0; from > 0; --from)
        if (text[from - 1] == '\n' && ++lines == count)
            break;
    return text.substr(from);
}

} // namespace

std::string viewerBinary()
{
    if (const char *chosen = std::getenv("ORVEX_BINARY"); chosen && *chosen)
        return chosen;
    return ORVEX_DEFAULT_BINARY;
}

const Platform &platform()
{
    static const Platform ways = platformOf(launcher(), viewerBinary());
    return ways;
}

Viewer::Viewer(const Server &server, ViewerOptions options)
    : server_(server), launcher_(options.launcher ? *options.launcher : harness::launcher()),
      binary_(options.binary), size_(options.window)
{
    Launch launch = launcher_.prepare(dir_.path(), options.binary, options.window);
    beside_ = std::move(launch.beside);
    std::vector<std::string> argv = launch.command;
    argv.push_back(launch.program.empty() ? options.binary : launch.program);
    // A page reads no command line: a browser would take the viewer's words
    // for options of its own, or for more pages to open (MiniBrowser ends
    // on an option it does not know).
    if (platformOf(launcher_, binary_).commandLine)
        argv.insert(argv.end(), options.args.begin(), options.args.end());
    // The display's, the launcher's, then the caller's, each over the one before.
    std::vector<std::string> env;
    auto set = [&env](const std::string &entry) {
        const std::string name = entry.substr(0, entry.find('='));
        env.erase(std::remove_if(env.begin(), env.end(),
                                 [&](const std::string &e) {
                                     return e.substr(0, e.find('=')) == name;
                                 }),
                  env.end());
        env.push_back(entry);
    };
    for (const std::string &entry : server.clientEnvironment())
        set(entry);
    // The sanitized suite's preload, for a viewer run here as it is
    // (an emulator or Wine would take it for themselves).
    if (const char *preload = std::getenv("ORVEX_VIEWER_PRELOAD");
        preload && *preload && launch.command.empty())
        set(std::string("LD_PRELOAD=") + preload);
    for (const std::string &entry : launch.env)
        set(entry);
    for (const std::string &entry : options.env)
        set(entry);
    const std::string out = (dir_.path() / "stdout").string();
    if (options.lineBuffered)
        terminal_.emplace(out, launcher_.ways.drawnByConsole);
    process_ = Child(argv, env, out, (dir_.path() / "stderr").string(), launch.handed[0],
                     terminal_ ? terminal_->programSide() : -1, SIGKILL, launch.handed[1]);
    for (const int handed : launch.handed)
        if (handed >= 0)
            ::close(handed);
    connect_ = std::move(launch.remote);
    if (terminal_)
        terminal_->closeProgramSide();
    // Should the test process die, its janitor ends the start's processes
    // before it removes this folder: a browser's would write in it again
    // as they end, and leave it. It waits until none runs: ended ones may
    // stay as zombies until their new parent reaps them.
    const std::string group = std::to_string(process_.pid());
    std::ofstream(dir_.path() / "at-death.sh", std::ios::app)
        << "kill -9 -" << group << " 2>/dev/null\n"
        << "for wait in $(seq 100); do\n"
        << "    grep -qs '^[0-9]* ([^)]*) [^Z] [0-9]* " << group << " ' /proc/[0-9]*/stat || break\n"
        << "    sleep 0.1\n"
        << "done\n";
}

Viewer::~Viewer()
{
    process_ = Child();
    if (terminal_)
        terminal_->finish();
    launcher_.finish(dir_.path());
}

ExitStatus Viewer::wait(milliseconds timeout)
{
    const ExitStatus status = process_.wait(timeout);
    // Once the viewer is gone, all it wrote is in the file.
    if (!status.timedOut && terminal_)
        terminal_->finish();
    return status;
}

std::string Viewer::howItStands()
{
    std::ostringstream report;
    const ExitStatus status = process_.wait(milliseconds(0));
    if (!status.timedOut) {
        report << "The viewer ended: " << status.describe() << ".";
    } else {
        // Still starting, or stuck: which processes, and whether they were
        // busy, tells the two apart.
        report << "The viewer is still running (process, state, processor seconds):";
        const long ticks = sysconf(_SC_CLK_TCK);
        const char *separator = " ";
        for (const pid_t pid : process_.group())
            if (const auto process = processStat(pid)) {
                std::string name = readFile("/proc/" + std::to_string(pid) + "/comm");
                if (!name.empty() && name.back() == '\n')
                    name.pop_back();
                report << separator << pid << " " << name << " " << process->state << " "
                       << process->cpuTicks / static_cast<double>(ticks);
                separator = "; ";
            }
        report << ".";
    }
    const std::string said = errors();
    // A browser writes the page's console among lines of its own, and the
    // page's are all errors() gives: why the browser itself could not start
    // (no usable sandbox, no display) is in the rest.
    const std::string written = readFile(dir_.path() / "stderr");
    if (written == said)
        report << (said.empty() ? " It has written nothing on standard error."
                                : " Its standard error so far:\n" + said);
    else
        report << (said.empty() ? " It has written nothing on standard error of its own"
                                : " Its own standard error so far:\n" + said)
               << "; what started it (" << launcher_.name << ") wrote there:\n"
               << lastLines(written, 40);
    return report.str();
}

Remote &Viewer::remote()
{
    if (!remote_) {
        if (!connect_)
            throw std::logic_error("this start opened no remote control (WindowSize::controlled)");
        remote_ = connect_();
    }
    return *remote_;
}

std::string Viewer::windowTitle() const
{
    return launcher_.title(binary_) + launcher_.ways.titleAfter;
}

Window Viewer::findWindow(milliseconds timeout)
{
    // A viewer that has ended shows no window any more: no use waiting.
    const bool placed = window_ != 0;
    waitUntil(
        [&] {
            return (window_ = findTitled(server_.display(), windowTitle().c_str())) != 0 ||
                   !process_.wait(milliseconds(0)).timedOut;
        },
        timeout);
    if (window_ && !placed)
        launcher_.place(server_.display(), window_, size_);
    return window_;
}

namespace {

// Waits until the window's corner shows the background, as its first frame
// paints it; the window is read only once viewable (reading an unmapped one
// is an X error, and a pointer event sent before would go to the root).
bool showsBackground(const Viewer &viewer, Colour background, milliseconds timeout)
{
    Display *display = viewer.server().display();
    const Window window = viewer.window();
    bool shown = false;
    const Capture last = waitForPicture(
        [&] { return viewable(display, window) ? viewer.capture() : Capture{}; },
        [&](const Capture &c) {
            if (c.image.width == 0)
                return false;
            const std::uint8_t *p = c.image.at(0, 0);
            return p[0] == background.r && p[1] == background.g && p[2] == background.b;
        },
        timeout, &shown);
    if (shown)
        return true;
    if (last.image.width == 0) {
        std::fprintf(stderr, "The window 0x%lx was never viewable.\n", window);
    } else {
        const std::uint8_t *p = last.image.at(0, 0);
        std::fprintf(stderr, "The window's corner showed %d,%d,%d, never the background %d,%d,%d.\n",
                     p[0], p[1], p[2], background.r, background.g, background.b);
    }
    return false;
}

// Waits until the window shows the whole first frame, the cube on it.
bool showsFirstFrame(const Viewer &viewer, milliseconds timeout)
{
    Display *display = viewer.server().display();
    const Window window = viewer.window();
    const auto deadline = Clock::now() + timeout;
    if (!waitUntil([&] { return viewable(display, window); }, timeout)) {
        std::fprintf(stderr, "The window 0x%lx was never viewable.\n", window);
        return false;
    }
    const Verdict first =
        waitForFrame(viewer, View{}, "first-frame", Expect::Cube,
                     std::chrono::duration_cast<milliseconds>(deadline - Clock::now()));
    if (!first.matches)
        std::fprintf(stderr, "The window never showed the first frame: %s\n",
                     first.report.c_str());
    return first.matches;
}

} // namespace

bool Viewer::waitFirstFrame(milliseconds timeout)
{
    const auto started = Clock::now();
    const auto deadline = started + timeout;
    if (!findWindow(timeout)) {
        std::fprintf(stderr, "No window titled \"%s\" appeared in %lld s. %s\n",
                     windowTitle().c_str(),
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started)
                             .count()),
                     howItStands().c_str());
        return false;
    }
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    // The background as the screen shows it (shownColour). Where that is
    // black, a window never drawn shows it too on Xvfb's black screen: there
    // only the whole first frame tells.
    const Colour blue = shownColour({0, 0, 255}, 0, pixelsReversed());
    const bool shown = blue.r == 0 && blue.g == 0 && blue.b == 0
                           ? showsFirstFrame(*this, left)
                           : showsBackground(*this, blue, left);
    firstFrameAt_ = Clock::now();
    if (!shown) {
        std::fprintf(stderr, "%s\n", howItStands().c_str());
        return false;
    }
    if (!server_.settle(window_)) {
        std::fprintf(stderr, "The window 0x%lx showed its first frame but was never placed.\n",
                     window_);
        return false;
    }
    return true;
}

void Viewer::close()
{
    Display *display = server_.display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window_, False, NoEventMask, &event);
    XSync(display, False);
}

ExitStatus Viewer::closeAndWait(milliseconds timeout)
{
    close();
    return wait(timeout);
}

Streams Viewer::streams() const
{
    return launcher_.streams(binary_, {readFile(dir_.path() / "stdout"), readFile(dir_.path() / "stderr")});
}

std::string Viewer::output() const
{
    return streams().out;
}

std::string Viewer::errors() const
{
    return streams().errors;
}

bool Viewer::waitForLines(size_t count, milliseconds timeout) const
{
    return waitUntil([&] { return outputLines().size() >= count; }, timeout);
}

bool Viewer::waitForLastLine(const std::string &line, milliseconds timeout) const
{
    return waitUntil(
        [&] {
            const std::vector<std::string> lines = outputLines();
            return !lines.empty() && lines.back() == line;
        },
        timeout);
}

std::vector<std::string> Viewer::outputLines() const
{
    std::vector<std::string> lines;
    std::istringstream text(output());
    const bool crlf = launcher_.ways.crlf;
    for (std::string line; std::getline(text, line);) {
        // A Windows program ends its lines with "\r\n": one without is marked.
        if (crlf && !line.empty() && line.back() == '\r')
            line.pop_back();
        else if (crlf)
            line += " <no CR before LF>";
        lines.push_back(line);
    }
    return lines;
}

} // namespace harness
