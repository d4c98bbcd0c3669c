// WebKitGTK's MiniBrowser, for the web build: the page in a window with no
// toolbar, which the harness sizes and places, since MiniBrowser takes
// neither a size nor a position.

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "browser.h"
#include "launchers.h"
#include "process.h"
#include "x_windows.h"

namespace harness {

namespace {

// No scroll bar over the page, whose status lines lie below the window, as
// Chromium and Firefox are started with none. WebKit's is an overlay: its
// indicator lies over the canvas's right edge, shown as the page loads and
// fading for seconds after, and gone at once when a press hides the page's
// overflow (web/page.js). Those are pixels the page never drew, changing
// with no frame of the page's: the benchmark took such a change for a
// motion's picture, and counted the fade as frames over idle. MiniBrowser
// takes no style sheet of the user's; its content filter, a rule that hides
// what a selector matches, can name the scroll bar's pseudo-element.
constexpr const char *noScrollBar =
    R"([{"trigger": {"url-filter": ".*"},)"
    R"( "action": {"type": "css-display-none", "selector": "::-webkit-scrollbar"}}])";

Launch inWebKit(const std::filesystem::path &scratch, const std::string &page, WindowSize window)
{
    Launch launch;
    std::string address;
    launch.beside.push_back(servePage(scratch, page, address));
    // Its settings, caches and the data of the pages it opens, in the
    // start's own folder: nothing of the user's read, nothing left.
    const std::filesystem::path home = scratch / "webkit-home";
    const std::filesystem::path runtime = home / "runtime";
    std::filesystem::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    const std::filesystem::path filter = scratch / "no-scroll-bar.json";
    std::ofstream(filter) << noScrollBar << "\n";
    launch.command = {
        // The program itself: Debian puts it beside WebKit's processes, not on PATH.
        "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
        // No toolbar: the page is all of the window. With no window manager
        // to make the window fill the screen, it keeps the size the harness
        // gives it (placeWindow).
        "--full-screen",
        // Compiled into its cache, in the start's own folder, before the
        // window opens.
        "--content-filter=" + filter.string(),
        // The page's console, on standard error.
        "--enable-write-console-messages-to-stdout=true"};
    launch.program = address;
    launch.env = {"HOME=" + home.string(),
                  "XDG_CONFIG_HOME=" + (home / "config").string(),
                  "XDG_DATA_HOME=" + (home / "data").string(),
                  "XDG_CACHE_HOME=" + (home / "cache").string(),
                  "XDG_RUNTIME_DIR=" + runtime.string(),
                  "TMPDIR=" + scratch.string(),
                  // No session bus, which GLib would otherwise start one of
                  // (dbus-launch) and leave running, and no accessibility
                  // bus either; nothing but the local files.
                  "DBUS_SESSION_BUS_ADDRESS=disabled:",
                  "NO_AT_BRIDGE=1",
                  "GIO_USE_VFS=local",
                  pinnedFonts(scratch)};
    // GTK's own scale: each CSS pixel that many of the screen's, as the page
    // reads in devicePixelRatio, and the window as many times larger.
    if (window.pixelRatio != 1)
        launch.env.push_back("GDK_SCALE=" + std::to_string(window.pixelRatio));
    return launch;
}

// MiniBrowser opens its window at the screen's corner, 1024 x 768 CSS
// pixels, whatever it is asked: once it shows, it is given the start's size,
// in the screen's pixels, and moved to where a page's window stands
// (browserWindowX, browserWindowY), as a window manager would place it.
void placeWindow(Display *display, Window window, WindowSize size)
{
    const int width = size.width * size.pixelRatio, height = size.height * size.pixelRatio;
    XMoveResizeWindow(display, window, browserWindowX, browserWindowY,
                      static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
    waitUntil(
        [&] {
            const Placement where = placement(display, window);
            return where.x == browserWindowX && where.y == browserWindowY &&
                   where.width == width && where.height == height;
        },
        answerBound());
}

// MiniBrowser writes each console message of a page on standard error as
//   ADDRESS:LINE:COLUMN: CONSOLE LEVEL TEXT
// LOG, ERROR, INFO or DEBUG as the page called console.log, error, info or
// debug. Only the page's own are its output, its script inside it; debug
// is its word that it drew a frame.
Streams pageConsole(const std::string &page, Streams written)
{
    const std::string name = std::filesystem::path(page).filename().string();
    Streams console;
    std::istringstream log(written.errors);
    for (std::string line; std::getline(log, line);) {
        const auto mark = line.find(": CONSOLE ");
        if (mark == std::string::npos)
            continue;
        // The address's query is the harness's own (servePage).
        std::string where = line.substr(0, line.rfind(':', line.rfind(':', mark - 1) - 1));
        if (const auto query = where.find('?'); query != std::string::npos)
            where.erase(query);
        const std::string file = where.substr(where.rfind('/') + 1);
        std::istringstream said(line.substr(mark + 10));
        std::string level;
        said >> level;
        std::string text;
        std::getline(said, text);
        if (!text.empty())
            text.erase(0, 1);
        text += "\n";
        if (file == name && level == "DEBUG" && text == "frame drawn\n") {
            ++console.frames, ++console.framesAfterOut;
        } else if (file == name && level == "LOG") {
            console.out += text;
            console.framesAfterOut = 0;
        } else if (file == name && level == "ERROR") {
            console.errors += text;
        } else if (file == name && level == "INFO") {
            console.notes += text;
        }
    }
    return console;
}

// WebKitGTK's minor version (its major is 2), as Debian's package gives
// it ("2.50.6-1~deb12u2"), asked once; 0 if it cannot be told.
int webkitMinor()
{
    static const int minor = [] {
        std::string said;
        runCommand({"dpkg-query", "-W", "-f=${Version}", "libwebkit2gtk-4.1-0"}, &said);
        return said.rfind("2.", 0) == 0 ? std::atoi(said.c_str() + 2) : 0;
    }();
    return minor;
}

// WebKit 2.50's fault, Debian 12's, that Debian 13's 2.54 has not
// (platform.h): 2.54 shows the canvas's last rows.
void olderWebKit(Platform &ways, const std::string &)
{
    ways.scrolledTextFromAWholeCssPixel = webkitMinor() < 54;
}

} // namespace

Launcher webkitLauncher()
{
    Platform ways = browserWays();
    ways.blackWebGlWithoutGlx = true;
    // It composes the window itself, as Firefox does: the server takes its
    // pixels in either byte order.
    ways.composesInTheServersOrder = true;
    ways.paleCubeOnABigEndianServer = true;
    // It keeps the pointer's grab to a gesture's last release: every
    // button event and move outside the window reaches the page, as on X.
    ways.losesOutsideAfterFirstRelease = false;
    ways.wheelOutsideOnlyOverThePage = true;
    ways.notchesOvertakePointerEvents = true;
    ways.mouseOnWholeCssPixels = true;
    // Its WebDriver plays touch as the mouse, so no touch of its own can
    // be played on it (docs/web-faults.md).
    ways.takesTouch = false;
    return {.name = "webkit",
            .prepare = inWebKit,
            .title = pageTitle,
            .place = placeWindow,
            .ways = ways,
            .adjust = olderWebKit,
            .streams = pageConsole};
}

} // namespace harness
