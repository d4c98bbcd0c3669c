// Firefox ESR, for the web build: the page in a window with no toolbars,
// sized to the canvas unless the start asks.

#include <fstream>
#include <sstream>

#include "bidi.h"
#include "browser.h"
#include "launchers.h"
#include "process.h"
#include "x_windows.h"

namespace harness {

namespace {

// The profile's preferences: nothing Firefox would show or fetch on a first
// start, no name looked up, the page's console on standard output, the
// profile's own style sheets read, and a wheel notch that waits for the
// page's answer however busy the machine (docs/web-faults.md).
constexpr const char *preferences = R"(
user_pref("devtools.console.stdout.content", true);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.startup.page", 0);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("browser.tabs.warnOnClose", false);
user_pref("browser.warnOnQuit", false);
user_pref("browser.translations.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.policy.dataSubmissionPolicyBypassNotification", true);
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("toolkit.telemetry.enabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.normandy.enabled", false);
user_pref("app.update.enabled", false);
user_pref("app.update.auto", false);
user_pref("extensions.update.enabled", false);
user_pref("extensions.systemAddon.update.enabled", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("network.dns.native-is-localhost", true);
user_pref("network.dns.forceResolve", "127.0.0.1");
user_pref("services.settings.server", "http://127.0.0.1:9/");
user_pref("toolkit.legacyUserProfileCustomizations.stylesheets", true);
user_pref("apz.content_response_timeout", 60000);
)";

// No scroll bar over the page, whose status lines lie below the window.
constexpr const char *contentStyle = ":root { scrollbar-width: none !important; }\n";
// No toolbars: the page is all of the window. Not kiosk mode, which would
// also keep the page's menu from opening, as a user's Firefox does not.
// The robot that says the browser is under remote control is made visible
// inside the collapsed toolbar (urlbar-searchbar.css), over the page's
// corner: it goes too.
constexpr const char *chromeStyle =
    "#navigator-toolbox, #titlebar, #TabsToolbar, #nav-bar, #remote-control-box"
    " { visibility: collapse !important; }\n";

Launch inFirefox(const std::filesystem::path &scratch, const std::string &page, WindowSize window)
{
    Launch launch;
    std::string address;
    launch.beside.push_back(servePage(scratch, page, address));
    const std::filesystem::path profile = scratch / "firefox-profile";
    std::filesystem::create_directories(profile / "chrome");
    std::ofstream prefs(profile / "user.js");
    prefs << preferences;
    // A screen whose CSS pixel is several of its own, the window's size
    // given in CSS pixels.
    if (window.pixelRatio != 1)
        prefs << "user_pref(\"layout.css.devPixelsPerPx\", \"" << window.pixelRatio << "\");\n";
    prefs.close();
    std::ofstream(profile / "chrome" / "userContent.css") << contentStyle;
    std::ofstream(profile / "chrome" / "userChrome.css") << chromeStyle;
    launch.command = {"/usr/lib/firefox-esr/firefox-esr", "--profile", profile.string(),
                      "--no-remote", "--new-instance", "--width", std::to_string(window.width),
                      "--height", std::to_string(window.height)};
    // Its Remote Agent on a port of 127.0.0.1 that the system chooses,
    // which it says on standard error (the viewer's, in the scratch folder).
    if (window.controlled) {
        launch.command.push_back("--remote-debugging-port=0");
        launch.remote = [scratch] { return webDriverBiDi(scratch / "stderr", scratch); };
    }
    launch.env = {"MOZ_CRASHREPORTER_DISABLE=1", "TMPDIR=" + scratch.string(),
                  pinnedFonts(scratch)};
    launch.program = address;
    return launch;
}

// Firefox opens its window at the screen's corner whatever it is asked:
// once it shows, it is moved to where a page's window stands
// (browserWindowX, browserWindowY), as a window manager would place it.
void placeWindow(Display *display, Window window, WindowSize)
{
    XMoveWindow(display, window, browserWindowX, browserWindowY);
    XSync(display, False);
    waitUntil(
        [&] {
            const Placement where = placement(display, window);
            return where.x == browserWindowX && where.y == browserWindowY;
        },
        answerBound());
}

// Firefox writes each console message of a page on standard output as
//   console.log: "TEXT"   or   console.error: "TEXT"   (console.info: for the notes)
// the text quoted as JSON quotes it.
Streams pageConsole(const std::string &, Streams written)
{
    Streams console;
    std::istringstream log(written.out);
    for (std::string line; std::getline(log, line);) {
        if (line == "console.debug: \"frame drawn\"") {
            ++console.frames, ++console.framesAfterOut;
            continue;
        }
        std::string *into = line.rfind("console.log: \"", 0) == 0     ? &console.out
                            : line.rfind("console.error: \"", 0) == 0 ? &console.errors
                            : line.rfind("console.info: \"", 0) == 0  ? &console.notes
                                                                       : nullptr;
        if (!into || line.back() != '"')
            continue;
        const std::string quoted = line.substr(line.find('"') + 1, line.size() - line.find('"') - 2);
        for (size_t i = 0; i < quoted.size(); ++i)
            *into += quoted[i] == '\\' && i + 1 < quoted.size() ? quoted[++i] : quoted[i];
        *into += "\n";
        if (into == &console.out)
            console.framesAfterOut = 0;
    }
    return console;
}

} // namespace

Launcher firefoxLauncher()
{
    Platform ways = browserWays();
    ways.titleAfter = " — Mozilla Firefox";
    ways.drawsWithoutGlx = true;
    ways.domMouseScroll = true;
    ways.composesInTheServersOrder = true;
    ways.fullBlueOnABigEndianServer = true;
    return {.name = "firefox",
            .prepare = inFirefox,
            .title = pageTitle,
            .place = placeWindow,
            .ways = ways,
            .streams = pageConsole};
}

} // namespace harness
