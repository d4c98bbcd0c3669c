#pragma once

// Drives the built viewer on a private display server: the one include for
// the end-to-end tests, the benchmark and the tour.
//
//   process.h   children, waits and /proc
//   launcher.h  how a viewer is started (directly, through Wine, through
//               qemu-user, in a chroot), one table entry each
//   terminal.h  a pseudo-terminal for output that arrives line by line
//   server.h    the kinds of display, one table entry each
//   x_windows.h finding X windows, their frames, properties and placement
//   image.h     pictures in memory, and PNG files of them
//   screen.h    reading what the screen shows of a window
//   frames.h    the frames a viewer draws, as the server reports them
//   viewer.h    one run of the viewer, its window and its output
//   input.h     pointer input through XTest
//   model.h     the reference model of the mouse behaviour
//   oracle.h    the expected picture of a view, computed without OpenGL,
//               and the comparison of a frame with it
//   session.h   gestures played on the viewer and the model alike
// (vnc.h, input over RFB and the remote framebuffer, is included apart.)

#include "frames.h"
#include "image.h"
#include "input.h"
#include "launcher.h"
#include "model.h"
#include "oracle.h"
#include "process.h"
#include "screen.h"
#include "server.h"
#include "session.h"
#include "terminal.h"
#include "viewer.h"
#include "x_windows.h"
