#pragma once

// Drives the built viewer on a private display server: the one include for
// the end-to-end tests, the benchmark and the tour. Its three layers, each
// including only those listed before it:
//
// pure (no X, no processes)
//   behaviour.h the behaviour's numbers, for the model and the unit tests
//   view.h      what the viewer shows: the eye, the target, the turns
//   model.h     the reference model of the mouse behaviour
//   image.h     pictures in memory, and the colours a screen shows
//   oracle.h    the expected picture of a view, computed without OpenGL,
//               and the comparison of a frame with it
//   platform.h  how a platform differs from a native run, and what the
//               viewer should write and show there
//   picture_change.h
//               how a picture made anew differs from the one kept
// display
//   process.h   children, waits and /proc
//   x_sockets.h an X server's socket and lock files
//   terminal.h  a pseudo-terminal for output that arrives line by line
//   server.h    the kinds of display, one table entry each
//   x_windows.h finding X windows, their frames, properties and placement
//   screen.h    reading what the screen shows of a window
//   png_file.h  pictures as PNG files, written and read
//   frames.h    the frames a program draws, as the server reports them
//   input.h     pointer input through XTest
//   vnc.h       input over RFB and the remote framebuffer (included apart)
// run
//   launcher.h  how a viewer is started (directly, through Wine, through
//               qemu-user, in a chroot), one table entry each
//   viewer.h    one run of the viewer, its window and its output
//   frame_wait.h waiting for the viewer's frame of a view
//   session.h   gestures played on the viewer and the model alike

#include "frame_wait.h"
#include "frames.h"
#include "image.h"
#include "input.h"
#include "launcher.h"
#include "model.h"
#include "oracle.h"
#include "picture_change.h"
#include "platform.h"
#include "png_file.h"
#include "process.h"
#include "screen.h"
#include "server.h"
#include "session.h"
#include "terminal.h"
#include "viewer.h"
#include "x_windows.h"
