#pragma once

// One run of the built viewer on a private display: its window, its
// output, and closing it as a window manager would.

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

#include "launcher.h"
#include "process.h"
#include "screen.h"
#include "server.h"
#include "terminal.h"

namespace harness {

// The built viewer, as CMake knows it, unless ORVEX_BINARY names another.
std::string viewerBinary();
// The platform that viewer runs on, as the launcher starts it (platform.h).
const Platform &platform();

// How a viewer is started: its arguments, its environment beyond the
// display's, the program, whether its output is line-buffered, and
// through what (launcher.h).
struct ViewerOptions {
    std::vector<std::string> args{};
    std::vector<std::string> env{};
    std::string binary = viewerBinary();
    // Each status line written as it happens (standard output on a
    // pseudo-terminal), so that a test can wait for one before the next
    // gesture. Otherwise standard output is a file, fully buffered.
    bool lineBuffered = false;
    // The launcher ORVEX_LAUNCHER names where null; the benchmark names
    // each browser in turn.
    const Launcher *launcher = nullptr;
    // The window's size, where the launcher sets it (launcher.h).
    WindowSize window{};
};

// One run of the viewer on a server, standard output and error in files.
class Viewer {
  public:
    Viewer(const Server &server, ViewerOptions options = {});
    ~Viewer();

    // The window's title: the program's ("Orvex"), as the platform shows it.
    std::string windowTitle() const;
    // The top-level window so titled; 0 if none appeared in time.
    Window findWindow(milliseconds timeout);
    Window findWindow() { return findWindow(startBound()); }
    // Waits until the window shows its first frame (its corner turns blue)
    // and stands where it will stay.
    bool waitFirstFrame(milliseconds timeout);
    bool waitFirstFrame() { return waitFirstFrame(startBound()); }
    // How long a start may take, on a machine busy with builds beside the
    // tests, wherever the viewer runs: a minute (natively the first frame
    // waits for llvmpipe to compile its shaders, and under a window manager
    // for the manager to frame the window).
    milliseconds startBound() const
    {
        return milliseconds(60000);
    }
    Window window() const { return window_; }
    const Server &server() const { return server_; }
    // The platform this viewer runs on, as its launcher starts it.
    Platform ways() const { return platformOf(launcher_, binary_); }
    // Whether the screen shows this viewer's pixels reversed (shownColour).
    bool pixelsReversed() const
    {
        return reversesPixels(launcher_, binary_, server_.bigEndian());
    }
    // What the screen shows of the window (screen.h).
    Capture capture(int top = 0, int rows = -1) const
    {
        return harness::capture(server_, window_, pixelsReversed(), top, rows);
    }
    // When the first frame showed, before any wait for placement.
    Clock::time_point firstFrameAt() const { return firstFrameAt_; }

    // The browser's remote control, connected on first use, where the
    // start asked for one (WindowSize::controlled); throws where not.
    Remote &remote();
    bool controlled() const { return static_cast<bool>(connect_) || remote_; }

    // Asks the viewer to close, as a window manager does (WM_DELETE_WINDOW).
    void close();
    ExitStatus wait(milliseconds timeout = answerBound());
    // Closes and waits; the usual end of a test.
    ExitStatus closeAndWait(milliseconds timeout = answerBound());
    pid_t pid() const { return process_.pid(); }
    // Every process of the start still running: the viewer, and all that
    // what runs it began (a browser's processes).
    std::vector<pid_t> processes() const { return process_.group(); }
    bool running() const { return process_.running(); }

    std::string output() const; // standard output so far
    std::string errors() const; // standard error so far
    // What the platform itself writes on standard error at every start of
    // this viewer (launcher.h), which a clean run writes and no more.
    std::string knownErrors() const { return launcher_.knownErrors(binary_); }
    std::vector<std::string> outputLines() const;
    // What a page has said on its console beside its output (launcher.h).
    std::string notes() const { return streams().notes; }
    // Waits until standard output holds at least `count` lines.
    bool waitForLines(size_t count, milliseconds timeout = answerBound()) const;
    // Waits until the last line written is this one.
    bool waitForLastLine(const std::string &line, milliseconds timeout = answerBound()) const;
    // The frames the page says it drew, and those since its last line
    // (Platform::repaintsByItself).
    int framesTold() const { return streams().frames; }
    int framesToldSinceLastLine() const { return streams().framesAfterOut; }

  private:
    // For a start that failed: how the viewer ended, or what it is still
    // running, and what it wrote on standard error.
    std::string howItStands();
    Streams streams() const;

    const Server &server_;
    const Launcher &launcher_;
    std::string binary_;
    WindowSize size_; // where the launcher sets it
    TempDir dir_;
    std::vector<Child> beside_; // what the launcher runs beside the viewer
    std::optional<Terminal> terminal_;
    Child process_;
    std::function<std::unique_ptr<Remote>()> connect_;
    std::unique_ptr<Remote> remote_;
    Window window_ = 0;
    Clock::time_point firstFrameAt_;
};

} // namespace harness
