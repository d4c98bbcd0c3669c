#pragma once

// The ways to start a viewer, one file each in this folder: what the start
// needs, what only it does for that, and its row of the table, which
// launchers() (launcher.cpp) lists. So a new way is a new file and a row,
// and what one way needs stays out of the others. The native start is the
// table's defaults and has no file.

#include "launcher.h"

namespace harness {

// Each way's row, naming only the fields that differ from the defaults.
// Functions, not objects, for the reason kinds.h gives.
Launcher wineLauncher();   // wine.cpp
Launcher chrootLauncher(); // chroot.cpp
Launcher qemuLauncher();   // qemu.cpp
Launcher chromiumLauncher(); // chromium.cpp
Launcher firefoxLauncher();  // firefox.cpp
Launcher webkitLauncher();   // webkit.cpp

} // namespace harness
