// qemu-user, for a build for another architecture.

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "launchers.h"

namespace harness {

namespace {

// qemu-user, named outright (ORVEX_QEMU), since a container may have no
// binfmt_misc to find it by itself; ORVEX_QEMU_ROOT, if set, is where it
// finds the architecture's libraries when they are not installed here, and
// ORVEX_QEMU_CPU the processor it emulates (cmake/architectures.txt).
Launch throughQemu(const std::filesystem::path &, const std::string &, WindowSize)
{
    const char *qemu = std::getenv("ORVEX_QEMU");
    if (!qemu || !*qemu)
        throw std::runtime_error("no emulator named: set ORVEX_QEMU, as qemu-aarch64-static "
                                 "(ctest does this itself)");
    Launch launch{{qemu}, {}};
    if (const char *root = std::getenv("ORVEX_QEMU_ROOT"); root && *root)
        launch.command.insert(launch.command.end(), {"-L", root});
    if (const char *cpu = std::getenv("ORVEX_QEMU_CPU"); cpu && *cpu)
        launch.command.insert(launch.command.end(), {"-cpu", cpu});
    return launch;
}

// An ELF program whose header says big-endian (EI_DATA, byte 5, is 2).
bool bigEndianElf(const std::string &binary)
{
    char header[6] = {};
    std::ifstream(binary, std::ios::binary).read(header, sizeof header);
    return std::string(header, 4) == "\x7f" "ELF" && header[5] == 2;
}

// A big-endian program's fault in freeglut (platform.h).
void bigEndianFaults(Platform &ways, const std::string &binary)
{
    ways.losesHeldButtons = bigEndianElf(binary);
}

} // namespace

Launcher qemuLauncher()
{
    return {.name = "qemu",
            .prepare = throughQemu,
            .ways = {.slowStarts = true},
            .adjust = bigEndianFaults,
            .bigEndian = bigEndianElf};
}

} // namespace harness
