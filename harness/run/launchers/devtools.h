#pragma once

// Chromium's remote control: the DevTools protocol over the pipe that
// --remote-debugging-pipe opens, its descriptor 3 for the commands and 4
// for the answers, each message JSON ended by a NUL byte.

#include <filesystem>
#include <memory>

#include "remote.h"

namespace harness {

// Attaches to the page's target once the browser has it, with the screen
// taken for a touch screen, from the pipes' ends that stay here.
std::unique_ptr<Remote> devTools(int commands, int answers, const std::filesystem::path &scratch);

} // namespace harness
