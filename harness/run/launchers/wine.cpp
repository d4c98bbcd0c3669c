// Wine, for the Windows build.

#include <sys/stat.h>
#include <sys/syscall.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "launchers.h"
#include "process.h"

namespace harness {

namespace {

// Wine: every start gets a prefix of its own, hard links to one made once
// per test run (ORVEX_WINE_PREFIX) but for the registry, so that starts
// running side by side share no wineserver and each ends its own.
std::filesystem::path winePrefixIn(const std::filesystem::path &scratch)
{
    return scratch / "wine-prefix";
}

// Wine names a prefix's server folder by the prefix's device and inode;
// orvex-leftovers, when it runs the suite, reads them so that it judges
// only the server folders of its own run.
void recordWineServer(const std::filesystem::path &prefix)
{
    const char *record = std::getenv("ORVEX_WINE_SERVERS");
    struct stat made {};
    if (!record || !*record || stat(prefix.c_str(), &made) != 0)
        return;
    std::ofstream(record, std::ios::app)
        << "server-" << std::hex << static_cast<unsigned long long>(made.st_dev) << "-"
        << static_cast<unsigned long long>(made.st_ino) << "\n";
}

Launch throughWine(const std::filesystem::path &scratch, const std::string &, WindowSize)
{
    const char *made = std::getenv("ORVEX_WINE_PREFIX");
    if (!made || !*made || !std::filesystem::is_directory(made))
        throw std::runtime_error("no Wine prefix to start from: set ORVEX_WINE_PREFIX to one made "
                                 "by tests/windows/make-prefix.sh (ctest does this itself)");
    const std::filesystem::path prefix = winePrefixIn(scratch);
    // Hard links cost nothing; a copy serves where the two folders are on
    // different file systems.
    const auto copied = [](const ExitStatus &status) { return status.exited && status.code == 0; };
    if (!copied(runCommand({"cp", "-al", made, prefix.string()}))) {
        std::filesystem::remove_all(prefix);
        std::string errors;
        if (!copied(runCommand({"cp", "-a", made, prefix.string()}, nullptr, &errors)))
            throw std::runtime_error("cannot copy the Wine prefix " + std::string(made) + ": " +
                                     errors);
    }
    // The registry files at the top are rewritten in place by the
    // wineserver: each start gets copies of its own, not links that would
    // let one start's writing show in another's reading.
    for (const auto &entry : std::filesystem::directory_iterator(made))
        if (entry.is_regular_file()) {
            const std::filesystem::path own = prefix / entry.path().filename();
            std::filesystem::remove(own);
            std::filesystem::copy_file(entry.path(), own);
        }
    // The wineserver of Debian's Wine makes its folder in TMPDIR and names
    // it in the prefix (wineserver); this prefix gets a new one. Wine runs
    // without TMPDIR, which Debian 13's Wine cannot take (docs/wine-10-faults.md):
    // its folder goes in /tmp, and endWine removes it.
    std::filesystem::remove(prefix / "wineserver");
    recordWineServer(prefix);
    // What removes the server's folder: endWine runs it, and so does the
    // janitor if the test process dies first (process.cpp). There the
    // prefix's wineserver may still be running, and it writes the registry
    // into the prefix as it ends: the janitor's removal of the prefix
    // failed on a file written meanwhile ("Directory not empty", Debian
    // 13's Wine on two busy cores). So the janitor first ends the server
    // and waits for it to be gone, as endWine does.
    std::ofstream(scratch / "at-death.sh")
        << "for option in -k -w; do env -u TMPDIR WINEPREFIX='" << prefix.string()
        << "' wineserver $option >/dev/null 2>&1; done\n"
        << "server=\"$(cat '" << (prefix / "wineserver").string() << "' 2>/dev/null)\"\n"
        << "case \"$server\" in wine-*/* | '') ;; wine-*) rm -rf \"/tmp/$server\" ;; esac\n";
    return {{"env", "-u", "TMPDIR", "wine"},
            {"WINEPREFIX=" + prefix.string(), "WINEDEBUG=-all",
             // No offer to install Mono or Gecko, which the viewer does not use.
             "WINEDLLOVERRIDES=mscoree,mshtml="}};
}

// Ends the prefix's wineserver and everything it runs (services, the
// console, the desktop), then removes the server's folder, which the
// prefix names, as the janitor would.
void endWine(const std::filesystem::path &scratch)
{
    const std::filesystem::path prefix = winePrefixIn(scratch);
    if (!std::filesystem::exists(prefix))
        return;
    for (const char *option : {"-k", "-w"}) {
        std::string errors;
        const ExitStatus status =
            runCommand({"env", "-u", "TMPDIR", "WINEPREFIX=" + prefix.string(), "wineserver", option},
                       nullptr, &errors, milliseconds(30000));
        // "-k" with no server left ends with 1: that is the end wanted too.
        if (status.timedOut || !status.exited)
            std::fprintf(stderr, "wineserver %s %s: %s\n", option, status.describe().c_str(),
                         errors.c_str());
    }
    if (const ExitStatus removed = runCommand({"sh", (scratch / "at-death.sh").string()});
        !removed.exited || removed.code != 0)
        std::fprintf(stderr, "Wine's server folder was not removed: the script %s\n",
                     removed.describe().c_str());
}

// freeglut reads DISPLAY on every platform and, on Windows, takes it for a
// device name. Wine needs DISPLAY and passes it on to the program, so
// CreateDC(":N") fails and freeglut warns, naming the program as Windows
// sees it. A Windows desktop sets no DISPLAY and sees nothing of this.
std::string createDcWarning(const std::string &binary)
{
    std::string windowsPath = "Z:" + std::filesystem::absolute(binary).string();
    for (char &c : windowsPath)
        if (c == '/')
            c = '\\';
    return "freeglut (" + windowsPath +
           "): fgPlatformInitialize: CreateDC failed, Screen size info may be incorrect\r\n"
           "This is quite likely caused by a bad '-display' parameter\r\n";
}

// Wine's major version, as `wine --version` gives it ("wine-10.0 ..."),
// asked once; 0 if it cannot be told.
int wineMajor()
{
    static const int major = [] {
        std::string said;
        runCommand({"env", "-u", "TMPDIR", "wine", "--version"}, &said);
        return said.rfind("wine-", 0) == 0 ? std::atoi(said.c_str() + 5) : 0;
    }();
    return major;
}

// Wine 10's faults, which Wine 8 has not (platform.h).
void wineFaults(Platform &ways, const std::string &)
{
    ways.toldOfOutsideResize = ways.crashSignalEnds = wineMajor() < 10;
}

} // namespace

Launcher wineLauncher()
{
    return {.name = "wine",
            .prepare = throughWine,
            .finish = endWine,
            .ways = {.coalescesMoves = true,
                     .x11Options = false,
                     .positionsTheFrame = true,
                     .notchIsOneMessage = true,
                     .horizontalWheel = false,
                     .slowStarts = true,
                     .crlf = true,
                     .drawnByConsole = true,
                     .abortIsAnExitStatus = true,
                     .eventWaitCall = SYS_read},
            .adjust = wineFaults,
            .knownErrors = createDcWarning};
}

} // namespace harness
