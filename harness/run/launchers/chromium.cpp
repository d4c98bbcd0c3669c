// Chromium, for the web build: the page in an application window of its
// own, no browser around it, sized to the canvas unless the start asks.

#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

#include "browser.h"
#include "devtools.h"
#include "launchers.h"

namespace harness {

namespace {

Launch inChromium(const std::filesystem::path &scratch, const std::string &page,
                  WindowSize window)
{
    Launch launch;
    std::string address;
    launch.beside.push_back(servePage(scratch, page, address));
    launch.command = {
        // The program itself: Debian's /usr/bin/chromium adds flags that let
        // it fetch extensions.
        "/usr/lib/chromium/chromium",
        "--user-data-dir=" + (scratch / "chromium-profile").string(),
        // Nothing it would ask or fetch on a first start, and no bar saying
        // it runs for a test.
        "--test-type", "--no-first-run", "--no-default-browser-check", "--disable-default-apps",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--disable-extensions", "--disable-breakpad", "--password-store=basic",
        "--use-mock-keychain", "--noerrdialogs", "--disable-client-side-phishing-detection",
        "--disable-domain-reliability", "--no-pings",
        // No name is looked up: the page is on 127.0.0.1.
        "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
        // WebGL through ANGLE on the machine's OpenGL, Mesa's, which
        // Chromium would otherwise refuse for software.
        "--ignore-gpu-blocklist", "--use-gl=angle", "--use-angle=gl",
        // The page composed in software, so that a frame damages only the
        // canvas, as the frame waits take it.
        "--disable-gpu-compositing",
        // The page's console, on standard error.
        "--enable-logging=stderr", "--v=0",
        // The window is the canvas, unless the start asks for more: what
        // is below it stays out of view, with no scroll bar beside it.
        "--hide-scrollbars",
        "--window-size=" + std::to_string(window.width) + "," + std::to_string(window.height),
        "--window-position=" + std::to_string(browserWindowX) + "," + std::to_string(browserWindowY)};
    // Its sandbox cannot start as root, where the suite may run.
    if (geteuid() == 0)
        launch.command.push_back("--no-sandbox");
    // A screen whose CSS pixel is several of its own, the window's size
    // kept in CSS pixels.
    if (window.pixelRatio != 1)
        launch.command.push_back("--force-device-scale-factor=" +
                                 std::to_string(window.pixelRatio));
    // Its remote control on two pipes, which it reads as its descriptor 3
    // and answers on 4: nothing listens on a port.
    if (window.controlled) {
        int commands[2], answers[2];
        if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe for Chromium's remote control");
        launch.command.push_back("--remote-debugging-pipe");
        launch.handed[0] = commands[0];
        launch.handed[1] = answers[1];
        launch.remote = [write = commands[1], read = answers[0], scratch] {
            return devTools(write, read, scratch);
        };
    }
    launch.program = "--app=" + address;
    // The folder of its lock and socket, which it leaves behind, in the
    // start's own; the page's text in the one font.
    launch.env = {"TMPDIR=" + scratch.string(), pinnedFonts(scratch)};
    return launch;
}

// Chromium logs each console message of a page as
//   [pid:tid:time:INFO:CONSOLE:LINE] "TEXT", source: ADDRESS (LINE)
// at one level whatever the call: which of the page's calls made it tells
// standard output from standard error, from the notes and from the frames.
Streams pageConsole(const std::string &page, Streams written)
{
    const ConsoleLines calls = consoleLinesOf(page);
    const std::string name = std::filesystem::path(page).filename().string();
    Streams console;
    std::istringstream log(written.errors);
    for (std::string line; std::getline(log, line);) {
        const auto start = line.find(":INFO:CONSOLE:");
        const auto text = line.find("] \"", start);
        const auto source = line.rfind("\", source: ");
        if (start == std::string::npos || text == std::string::npos || source == std::string::npos ||
            source < text)
            continue;
        std::string where = line.substr(source + 11);
        // The address's query is the harness's own (servePage).
        if (const auto query = where.find('?'); query != std::string::npos)
            where.erase(query, where.rfind(" (") - query);
        const std::string message = line.substr(text + 3, source - text - 3) + "\n";
        const auto madeAt = [&](int call) {
            return where.find("/" + name + " (" + std::to_string(call) + ")") != std::string::npos;
        };
        if (message == "frame drawn\n" && madeAt(calls.frames)) {
            ++console.frames, ++console.framesAfterOut;
        } else if (madeAt(calls.out)) {
            console.out += message;
            console.framesAfterOut = 0;
        } else if (madeAt(calls.errors)) {
            console.errors += message;
        } else if (madeAt(calls.notes)) {
            console.notes += message;
        }
    }
    return console;
}

} // namespace

Launcher chromiumLauncher()
{
    Platform ways = browserWays();
    ways.losesWheelOutside = true;
    ways.mergesNotches = true;
    ways.noWebGlOnABigEndianServer = true;
    return {.name = "chromium",
            .prepare = inChromium,
            .title = pageTitle,
            .ways = ways,
            .streams = pageConsole};
}

} // namespace harness
