#pragma once

// How a viewer is started: directly, in a root of its own where a package
// installed it (chroot), or through a program that runs a build for another
// platform here (Wine for the Windows build, qemu-user for another
// architecture). Each way is one
// table entry, chosen by ORVEX_LAUNCHER; what differs in the viewer's
// behaviour through it is said once, here.

#include <sys/syscall.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace harness {

// One start of a viewer through a launcher: the command line before the
// program's own, and the environment the launcher needs.
struct Launch {
    std::vector<std::string> command;
    std::vector<std::string> env;
};

// Each field's default is the native start's; a launcher's entry names
// only what differs.
struct Launcher {
    const char *name = ""; // as ORVEX_LAUNCHER names it
    // What the start needs; anything it makes goes in `scratch`, the run's own folder.
    Launch (*prepare)(const std::filesystem::path &scratch) = [](const auto &) { return Launch{}; };
    // Ends whatever the launcher left running for this start, once the viewer is gone.
    void (*finish)(const std::filesystem::path &scratch) = [](const auto &) {};

    // Pointer moves sent back to back may reach the program as one
    // (Windows coalesces WM_MOUSEMOVE): each must be awaited to be seen.
    bool coalescesMoves = false;
    // The GLUT library takes X11's own options (-display, -sync, -iconic
    // as a hint a bare server ignores), and any length of command line.
    bool x11Options = true;
    // A -geometry position places the window's frame, and the drawing area
    // lies inside it (Windows), rather than the drawing area itself.
    bool positionsTheFrame = false;
    // A wheel notch reaches the program as one message, which the library
    // turns into both its calls at once (Windows' WM_MOUSEWHEEL): nothing
    // can be seen between the press and the release.
    bool notchIsOneMessage = false;
    // The horizontal wheel (X buttons 6 and 7) reaches the program as GLUT
    // buttons 5 and 6; freeglut on Windows reports it to no callback.
    bool horizontalWheel = true;
    // Each start takes seconds (Wine makes its services anew): tests that
    // start the viewer over and over do it fewer times.
    bool slowStarts = false;
    // Lines of text end with "\r\n", as a Windows program writes them.
    bool crlf = false;
    // Standard output on a terminal goes through a console that draws it
    // with cursor movements (Wine's conhost), rather than byte for byte.
    bool drawnByConsole = false;
    // What the platform writes on standard error at every start of this
    // program, beneath the viewer; "" for nothing.
    std::string (*knownErrors)(const std::string &binary) = [](const auto &) { return std::string(); };
    // Whether the program is big-endian, so that an X server of the other
    // byte order shows each 32-bit pixel it draws reversed (see shownColour).
    bool (*bigEndian)(const std::string &binary) = [](const auto &) { return false; };
    // Whether a move with a button held reaches this program as one with
    // none held, so that the viewer hears nothing of a drag. Known wrong,
    // below the viewer: freeglut's XInput2 path reads the event's button
    // mask, an array of bytes, as one native int and shifts it by 8, so on a
    // big-endian program the held buttons fall off the top and every drag
    // goes to the passive-motion callback, which the viewer leaves unset.
    // The traces expect that, so that they notice the day it is fixed.
    bool (*losesHeldButtons)(const std::string &binary) = [](const auto &) { return false; };
    // Known wrong, below the viewer, in Wine 10 (docs/wine-10-faults.md),
    // expected so that the tests notice the day it is fixed: whether a
    // resize that another X client makes on a server with no window
    // manager reaches the program (else it goes on drawing at the old size)...
    bool (*toldOfOutsideResize)() = [] { return true; };
    // ...and whether SIGABRT, a crash, ends the program (else it stays).
    bool (*crashSignalEnds)() = [] { return true; };
    // The system call the program's first thread sleeps in while it waits
    // for the next event: freeglut's loop waits in select (pselect6, by
    // glibc, emulated or not), Wine's message loop in a read of
    // wineserver's reply.
    long eventWaitCall = SYS_pselect6;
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

} // namespace harness
