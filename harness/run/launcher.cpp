// How a viewer is started, one table entry per way.

#include "launcher.h"

#include <sys/stat.h>
#include <sys/syscall.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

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

Launch throughWine(const std::filesystem::path &scratch)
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

// qemu-user, named outright (ORVEX_QEMU), since a container may have no
// binfmt_misc to find it by itself; ORVEX_QEMU_ROOT, if set, is where it
// finds the architecture's libraries when they are not installed here.
Launch throughQemu(const std::filesystem::path &)
{
    const char *qemu = std::getenv("ORVEX_QEMU");
    if (!qemu || !*qemu)
        throw std::runtime_error("no emulator named: set ORVEX_QEMU, as qemu-aarch64-static "
                                 "(ctest does this itself)");
    Launch launch{{qemu}, {}};
    if (const char *root = std::getenv("ORVEX_QEMU_ROOT"); root && *root)
        launch.command.insert(launch.command.end(), {"-L", root});
    return launch;
}

// chroot: a viewer installed in a root of its own, as a user's package
// installs it, run there with that root's libraries (ORVEX_CHROOT names the
// root, ORVEX_BINARY the program's path inside it). It reaches the test's
// X server by the server's abstract socket, since the root has a /tmp of
// its own.
Launch inRoot(const std::filesystem::path &)
{
    const char *root = std::getenv("ORVEX_CHROOT");
    if (!root || !*root || !std::filesystem::is_directory(root))
        throw std::runtime_error("no root to run the viewer in: set ORVEX_CHROOT to one with the "
                                 "package installed (tests/package/installs.sh does this)");
    return {{"chroot", root}, {}};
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

// An ELF program whose header says big-endian (EI_DATA, byte 5, is 2).
bool bigEndianElf(const std::string &binary)
{
    char header[6] = {};
    std::ifstream(binary, std::ios::binary).read(header, sizeof header);
    return std::string(header, 4) == "\x7f" "ELF" && header[5] == 2;
}

// Wine 10's faults, which Wine 8 has not (platform.h).
void wineFaults(Platform &ways, const std::string &)
{
    ways.toldOfOutsideResize = ways.crashSignalEnds = wineMajor() < 10;
}

// A big-endian program's fault in freeglut (platform.h).
void bigEndianFaults(Platform &ways, const std::string &binary)
{
    ways.losesHeldButtons = bigEndianElf(binary);
}

} // namespace

bool reversesPixels(const Launcher &launcher, const std::string &binary, bool bigEndianServer)
{
    return launcher.bigEndian(binary) != bigEndianServer;
}

const std::vector<Launcher> &launchers()
{
    static const std::vector<Launcher> all = {
        {.name = "native"},
        {.name = "wine",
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
                  .eventWaitCall = SYS_read},
         .adjust = wineFaults,
         .knownErrors = createDcWarning},
        {.name = "chroot", .prepare = inRoot},
        {.name = "qemu",
         .prepare = throughQemu,
         .ways = {.slowStarts = true},
         .adjust = bigEndianFaults,
         .bigEndian = bigEndianElf},
    };
    return all;
}

std::chrono::milliseconds answerBound()
{
    return std::chrono::milliseconds(launcher().ways.slowStarts ? 30000 : 10000);
}

Platform platformOf(const Launcher &launcher, const std::string &binary)
{
    Platform ways = launcher.ways;
    launcher.adjust(ways, binary);
    return ways;
}

const Launcher &launcher()
{
    const char *chosen = std::getenv("ORVEX_LAUNCHER");
    if (!chosen || !*chosen)
        return launchers().front();
    for (const Launcher &entry : launchers())
        if (entry.name == std::string(chosen))
            return entry;
    throw std::runtime_error("ORVEX_LAUNCHER names no launcher: " + std::string(chosen));
}

} // namespace harness
