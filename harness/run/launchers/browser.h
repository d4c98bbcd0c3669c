#pragma once

// What the two browsers' launchers share: the page served on 127.0.0.1
// for the start's length, and the page's console read back as the
// program's output.

#include <filesystem>
#include <string>
#include <vector>

#include "launcher.h"

namespace harness {

// Serves the folder that holds `page` on a free port of 127.0.0.1 until the
// returned process ends; `address` is the page's URL there, asking it to
// say on its console when it draws.
Child servePage(const std::filesystem::path &scratch, const std::string &page,
                std::string &address);

// The page writes standard output with console.log and standard error with
// console.error, one call each in its own text, and the marks of its start
// with console.info (Streams::notes): the lines of the page that make them,
// so that a console message can be told by where it was made; 0 for a call
// the page does not make.
struct ConsoleLines {
    int out = 0, errors = 0, notes = 0;
};
ConsoleLines consoleLinesOf(const std::string &page);

// The page's own title, which the browser gives its window: the text of
// its <title> element.
std::string pageTitle(const std::string &page);

// The one font the page's text is drawn in, DejaVu Sans Mono (Debian's
// fonts-dejavu-core), for the page's monospace and any other family, with
// the antialiasing and hinting Debian sets by default: so that the status
// lines below the canvas draw to the same pixels on every machine,
// whatever fonts and fontconfig settings it or its user has, and a
// picture of the page changes only where the page does. Makes the
// fontconfig file that says so in `scratch`, and returns the environment
// entry that gives it to the browser.
std::string pinnedFonts(const std::filesystem::path &scratch);

// Where that font is.
constexpr const char *pinnedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// How the viewer behaves as a page, in either browser (platform.h).
Platform browserWays();

// What Emscripten's GL emulation writes on the page's standard error at
// every start, as the page's script (beside it, named as it is) holds it.
std::string glEmulationWarnings(const std::string &page);

// Where the page's window stands, since the browser takes no -geometry:
// inside the screen, as the tests place the native viewer, so that a drag
// can leave the window on every side and stay on the screen.
constexpr int browserWindowX = 200, browserWindowY = 150;

} // namespace harness
