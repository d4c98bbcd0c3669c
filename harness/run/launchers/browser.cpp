// What the two browsers' launchers share.

#include "browser.h"

#include <fstream>
#include <stdexcept>

namespace harness {

Child servePage(const std::filesystem::path &scratch, const std::string &page,
                std::string &address)
{
    const std::filesystem::path folder = std::filesystem::absolute(page).parent_path();
    const std::filesystem::path said = scratch / "page-server.out";
    // Port 0: the system chooses a free one, and the server says which
    // once it listens.
    Child server({"python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
                  folder.string()},
                 {}, said.string(), (scratch / "page-server.err").string());
    const std::string marker = "Serving HTTP on 127.0.0.1 port ";
    std::string port;
    waitUntil(
        [&] {
            const std::string text = readFile(said);
            const auto at = text.find(marker);
            if (at == std::string::npos)
                return !server.wait(milliseconds(0)).timedOut;
            const auto digits = at + marker.size();
            port = text.substr(digits, text.find(' ', digits) - digits);
            return true;
        },
        answerBound());
    if (port.empty())
        throw std::runtime_error("the page server never said where it listens: " +
                                 readFile(scratch / "page-server.err") +
                                 " (python3 serves the page; is it installed?)");
    // The page says when it draws (Platform::repaintsByItself).
    address = "http://127.0.0.1:" + port + "/" + std::filesystem::path(page).filename().string() +
              "?frames";
    return server;
}

std::string pinnedFonts(const std::filesystem::path &scratch)
{
    if (!std::filesystem::exists(pinnedFont))
        throw std::runtime_error(std::string("the page's font is not at ") + pinnedFont +
                                 " (fonts-dejavu-core installs it)");
    // The font alone in a folder of the start's own: fontconfig reads
    // folders, and the machine's may hold other faces beside it.
    const std::filesystem::path fonts = scratch / "fonts";
    std::filesystem::create_directories(fonts);
    std::filesystem::create_symlink(pinnedFont,
                                    fonts / std::filesystem::path(pinnedFont).filename());
    // None of the machine's configuration is read, nor the user's: each
    // setting a browser takes from fontconfig for its text is given here.
    const std::filesystem::path file = scratch / "fonts.conf";
    std::ofstream config(file);
    config << R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
)";
    config << "  <dir>" << fonts.string() << "</dir>\n";
    config << "  <cachedir>" << (scratch / "fonts-cache").string() << "</cachedir>\n";
    config << R"(  <alias binding="same">
    <family>monospace</family>
    <prefer><family>DejaVu Sans Mono</family></prefer>
  </alias>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="autohint" mode="assign"><bool>false</bool></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcddefault</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)";
    return "FONTCONFIG_FILE=" + file.string();
}

std::string pageTitle(const std::string &page)
{
    const std::string text = readFile(page);
    const auto open = text.find("<title>");
    const auto close = text.find("</title>", open);
    if (open == std::string::npos || close == std::string::npos)
        return "";
    return text.substr(open + 7, close - open - 7);
}

Platform browserWays()
{
    // A page reads no command line and has no exit status; a browser
    // merges moves that come back to back; a wheel notch is one event,
    // which the GLUT layer turns into both its calls; a start takes
    // seconds; the canvas keeps its drawing's size in a resized window,
    // shown smaller where the window is too small for it, with the page's
    // background beside it (web/orvex.html); the page runs in
    // processes of the browser's own; a finger is given as the buttons it
    // becomes (web/page.js); and the browser's window holds more
    // than the canvas, which the browser repaints as it sees fit.
    return {.coalescesMoves = true,
            .x11Options = false,
            .commandLine = false,
            .exitStatus = false,
            .notchIsOneMessage = true,
            .slowStarts = true,
            .losesOutsideAfterFirstRelease = true,
            .repaintsByItself = true,
            .zoomsWithKeys = true,
            .takesTouch = true,
            .fitsDrawingToWindow = true,
            .aroundTheDrawing = {0x1d, 0x1f, 0x21},
            .eventWaitCall = 0};
}

ConsoleLines consoleLinesOf(const std::string &page)
{
    ConsoleLines lines;
    std::ifstream text(page);
    int number = 0;
    for (std::string line; std::getline(text, line);) {
        ++number;
        if (line.find("console.log(") != std::string::npos)
            lines.out = number;
        else if (line.find("console.error(") != std::string::npos)
            lines.errors = number;
        else if (line.find("console.info(") != std::string::npos)
            lines.notes = number;
        else if (line.find("console.debug(") != std::string::npos)
            lines.frames = number;
    }
    return lines;
}

} // namespace harness
