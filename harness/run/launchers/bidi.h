#pragma once

// Firefox's remote control: WebDriver BiDi, which its Remote Agent speaks
// on a WebSocket of 127.0.0.1 (--remote-debugging-port), with a client of
// the harness's own (a WebSocket is an HTTP request upgraded, then framed
// messages: no library needed for the little this asks).

#include <filesystem>
#include <memory>

#include "remote.h"

namespace harness {

// Connects once Firefox says where it listens, on its standard error (the
// file `said`), and opens a session on the page's browsing context.
std::unique_ptr<Remote> webDriverBiDi(const std::filesystem::path &said,
                                      const std::filesystem::path &scratch);

} // namespace harness
