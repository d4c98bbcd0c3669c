#pragma once

// How a viewer is started: directly, in a root of its own where a package
// installed it (chroot), or through a program that runs a build for another
// platform here (Wine for the Windows build, qemu-user for another
// architecture). Each way is one
// table entry, in a file of its own (launchers/), chosen by ORVEX_LAUNCHER
// (or by a start's own options, as the benchmark chooses each browser);
// what differs in the viewer's behaviour through it is said once, there.

#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model.h"
#include "platform.h"
#include "process.h"
#include "remote.h"

namespace harness {

// One start of a viewer through a launcher: the command line before the
// program's own, the environment the launcher needs, what stands for the
// program on the command line where not its path (a browser's address for
// a page), and what the launcher runs beside it for the start's length.
struct Launch {
    std::vector<std::string> command;
    std::vector<std::string> env;
    std::string program{};
    std::vector<Child> beside{};
    // Descriptors the program gets as its 3 and 4, -1 for none, which the
    // start closes here once the program has them: a browser's ends of
    // its remote control's pipes.
    int handed[2] = {-1, -1};
    // Where the start asked for it (WindowSize::controlled): connects to
    // the browser's remote control once the browser runs (remote.h).
    std::function<std::unique_ptr<Remote>()> remote{};
};

// What the program wrote on standard output and standard error, and what
// a page says on its console beside them (console.info: the marks of its
// start that the benchmark reads), which no native program has.
struct Streams {
    std::string out, errors;
    // Where a page says on its console when it draws (Platform::repaintsByItself): the
    // frames it drew, and those drawn after the last line of `out`.
    int frames = 0, framesAfterOut = 0;
    std::string notes{};
};

// The size a launcher gives the program's window where it sets it (a
// browser's, which takes no -geometry): the drawing's by default, so that
// the window is the page's canvas; taller, it shows the page below it.
struct WindowSize {
    int width = windowWidth, height = windowHeight;
    // In CSS pixels, a browser's: the screen's pixels a CSS pixel takes
    // (devicePixelRatio), so that the window is that many times larger.
    int pixelRatio = 1;
    // The browser opens its remote control, for touch and for what the
    // page is asked (remote.h).
    bool controlled = false;
};

// Each field's default is the native start's; a launcher's entry names
// only what differs.
struct Launcher {
    const char *name = ""; // as ORVEX_LAUNCHER names it
    // What the start of `binary` needs, its window of this size where the
    // launcher sets it; anything it makes goes in `scratch`, the run's own
    // folder.
    Launch (*prepare)(const std::filesystem::path &scratch, const std::string &binary,
                      WindowSize window) = [](const auto &, const auto &, auto) { return Launch{}; };
    // The title the program gives its window: the viewer's, but for a page,
    // whose own title it is (the benchmark's floor page has its own).
    std::string (*title)(const std::string &binary) = [](const auto &) {
        return std::string("Orvex");
    };
    // Puts the program's window where the start wants it, at the size it
    // asked for, once it shows, where the program cannot be told (a
    // browser's window).
    void (*place)(Display *display, Window window, WindowSize size) = [](auto *, auto, auto) {};
    // Ends whatever the launcher left running for this start, once the viewer is gone.
    void (*finish)(const std::filesystem::path &scratch) = [](const auto &) {};

    // How the viewer behaves when started this way (platform.h).
    Platform ways = {};
    // What of those ways depends on the program started, or on the
    // version of what starts it.
    void (*adjust)(Platform &ways, const std::string &binary) = [](auto &, const auto &) {};
    // The program's own output, out of what the start wrote on its
    // standard output and error: the two themselves, but for a browser,
    // which writes the page's console among lines of its own.
    Streams (*streams)(const std::string &binary, Streams written) = [](const auto &, Streams written) {
        return written;
    };
    // What the platform writes on standard error at every start of this
    // program, beneath the viewer; "" for nothing.
    std::string (*knownErrors)(const std::string &binary) = [](const auto &) { return std::string(); };
    // Whether the program is big-endian, so that an X server of the other
    // byte order shows each 32-bit pixel it draws reversed (see shownColour).
    bool (*bigEndian)(const std::string &binary) = [](const auto &) { return false; };
};

// Whether a server shows the pixels of the program `binary`, started by
// `launcher`, reversed: where the two differ in byte order.
bool reversesPixels(const Launcher &launcher, const std::string &binary, bool bigEndianServer);

// How long the viewer may take to answer (a line, a frame, an exit): ten
// seconds natively, half a minute where Wine or an emulator runs it and
// the machine is busy.
std::chrono::milliseconds answerBound();

// Every launcher; the first is the native start.
const std::vector<Launcher> &launchers();
// The one ORVEX_LAUNCHER names, or the native start when it names none.
const Launcher &launcher();
// The one of this name; null where there is none.
const Launcher *launcherNamed(const std::string &name);
// The ways of the platform a launcher starts this program on.
Platform platformOf(const Launcher &launcher, const std::string &binary);

} // namespace harness
