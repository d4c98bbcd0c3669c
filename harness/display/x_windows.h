#pragma once

// Looking at windows on an X display: finding one by title, its frame, its
// properties, whether it is shown, and where it is.

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace harness {

// The window with this title anywhere in the tree under the root (a window
// manager puts it inside a frame); 0 if there is none.
Window findTitled(Display *display, const char *title);

// The window's ancestor just under the root: the frame a window manager or
// compositor put it in, or the window itself when it has none; 0 if gone.
Window frameOf(Display *display, Window window);

// A window property of 32-bit items; empty when it is not set.
std::vector<long> property(Display *display, Window window, const char *name, Atom type);

// The window's title, or "" when it has none.
std::string title(Display *display, Window window);

// Whether the window is mapped and all its ancestors too.
bool viewable(Display *display, Window window);

// Where a window's drawing area is on the screen, and its size.
struct Placement {
    int x = 0, y = 0; // root coordinates of the top-left corner
    int width = 0, height = 0;
};
Placement placement(Display *display, Window window);

} // namespace harness
