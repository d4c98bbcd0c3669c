// Looking at windows on an X display.

#include "x_windows.h"

#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <cstring>

namespace harness {

namespace {

// A program may destroy a window between the walk's listing it and its
// looking at it: a browser makes windows at its start that it destroys a
// moment later (MiniBrowser a 200 x 200 and a 1 x 1, neither titled).
// Such a window is not the one looked for, and its BadWindow, to the walk's
// listing of its children or reading of its title, says only that it has
// gone, which the walk takes from the call's failure; every other error
// goes to the handler set before the walk.
XErrorHandler beforeWalk = nullptr;

int goneDuringWalk(Display *display, XErrorEvent *error)
{
    if (error->error_code == BadWindow &&
        (error->request_code == X_QueryTree || error->request_code == X_GetProperty))
        return 0;
    return beforeWalk ? beforeWalk(display, error) : 0;
}

// Searches depth first and stops at the first exact match, so a window is preferred to its own
// descendants. A window that vanishes during the walk makes XQueryTree fail; its branch then
// counts as holding no match and the search goes on.
Window findTitledUnder(Display *display, Window under, const char *wanted)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        if (title(display, children[i]) == wanted)
            found = children[i];
        else
            found = findTitledUnder(display, children[i], wanted);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

Window findTitled(Display *display, const char *wanted)
{
    // Each request of the walk waits for its answer, so that its errors
    // have all come in by its end.
    beforeWalk = XSetErrorHandler(goneDuringWalk);
    const Window found = findTitledUnder(display, DefaultRootWindow(display), wanted);
    XSetErrorHandler(beforeWalk);
    return found;
}

// Climbs one parent per round until the parent is the root. For root > frame > client, a call with
// client moves to frame, sees the root above it and returns frame.
Window frameOf(Display *display, Window window)
{
    for (;;) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root)
            return window;
        window = parent;
    }
}

std::vector<long> property(Display *display, Window window, const char *name, Atom type)
{
    Atom actualType;
    int format;
    unsigned long count = 0, after;
    unsigned char *data = nullptr;
    std::vector<long> values;
    // The length counts 32-bit units, so at most 16 items are read and a longer property is cut
    // short. If the stored type differs from the one asked for, Xlib reports success with a count
    // of zero.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 16, False, type,
                           &actualType, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const long *items = reinterpret_cast<const long *>(data);
        // The count is in items, not bytes, and each item takes a whole long in memory, which is 8
        // bytes on 64-bit Linux.
        values.assign(items, items + count);
    }
    if (data)
        XFree(data);
    return values;
}

std::string title(Display *display, Window window)
{
    // The UTF-8 title a toolkit sets, or else WM_NAME in whichever
    // encoding it is (a browser gives even that one as UTF-8).
    XTextProperty property{};
    if (!XGetTextProperty(display, window, &property,
                          XInternAtom(display, "_NET_WM_NAME", False)) &&
        !XGetWMName(display, window, &property))
        return "";
    std::string text;
    char **list = nullptr;
    int count = 0;
    // A positive result counts characters that could not be converted, yet the list is still
    // usable; only negative results are errors.
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list) {
        if (count > 0)
            text = list[0];
        XFreeStringList(list);
    }
    if (property.value)
        XFree(property.value);
    return text;
}

bool viewable(Display *display, Window window)
{
    XWindowAttributes attributes;
    // A window that is gone makes the request fail and so counts as not viewable.
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

Placement placement(Display *display, Window window)
{
    Placement where;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return where;
    // The position in the attributes is relative to the parent, which may be a frame, so the
    // window's own (0, 0) is translated to root coordinates instead.
    Window child;
    // Gone between the two requests: no placement, rather than (0, 0).
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &where.x,
                               &where.y, &child))
        return Placement{};
    where.width = attributes.width;
    where.height = attributes.height;
    return where;
}

} // namespace harness
