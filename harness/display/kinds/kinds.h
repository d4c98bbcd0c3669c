#pragma once

// The kinds of display, one file each in this folder: how the kind starts,
// what only it needs for that, and its row of the table, which
// displayKinds() (server.cpp) lists in the enum's order. So a new kind is a
// new file and a row, and what one kind needs stays out of the others.
// For the display layer alone; the rest of the harness reads server.h.

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "server.h"

namespace harness {

// Each kind's row, naming only the fields that differ from the defaults.
// Functions, not objects: an object of another file may not be made yet
// when the table is first read, from some file's statics.
DisplayKindInfo xvfbKind();          // xvfb.cpp
DisplayKindInfo windowManagerKind(); // xvfb.cpp
DisplayKindInfo xWaylandKind();      // xwayland.cpp
DisplayKindInfo vncKind();           // vnc.cpp
DisplayKindInfo nestedKind();        // nested.cpp
DisplayKindInfo depth16Kind();       // xvfb.cpp
DisplayKindInfo softpipeKind();      // xvfb.cpp
DisplayKindInfo noGlxKind();         // no_glx.cpp
DisplayKindInfo bigEndianKind();     // big_endian.cpp

// What a Server asks of one kind in particular.
// Under Vnc: the socket, in the display's folder, where RFB clients connect.
std::string vncSocketIn(const std::filesystem::path &dir);
// Under XWayland: the X server the compositor started for its display.
pid_t xServerOf(pid_t compositor, const std::string &display);

} // namespace harness
