#pragma once

// How the platform the viewer runs on differs from a native run on X11, as
// a user would see it, and what the viewer should write and show there.
// Each launcher's entry (launcher.h) gives its platform's ways; the
// functions below turn them into the expected lines, pictures and words,
// which the tests compare with instead of asking how the viewer was
// started. Known wrong results below the viewer are said once, here, and
// expected, so that the tests notice the day they are fixed.

#include <sys/syscall.h>

#include <string>
#include <vector>

#include "oracle.h"

namespace harness {

// Each field's default is the native run's.
struct Platform {
    // Pointer moves sent back to back may reach the program as one
    // (Windows coalesces WM_MOUSEMOVE): each must be awaited to be seen.
    bool coalescesMoves = false;
    // The GLUT library takes X11's own options (-display, -sync, -iconic
    // as a hint a bare server ignores), and any length of command line.
    bool x11Options = true;
    // The program reads a command line, and its end reaches whoever
    // started it with its status. A page has neither: the browser takes
    // the page's address, and closing the window ends the browser, whose
    // status says nothing of the page's.
    bool commandLine = true;
    bool exitStatus = true;
    // What the platform shows after the program's title in its window's
    // (a browser's name after the page's).
    const char *titleAfter = "";
    // It draws on a display whose X server has no GLX (Firefox draws
    // through EGL), where a program that needs GLX cannot start.
    bool drawsWithoutGlx = false;
    // Known wrong, below the viewer, in WebKit: on a display whose X server
    // has no GLX, where GTK finds no OpenGL and WebKit composites the page
    // without it, the page gets a WebGL context all the same, draws, and
    // its canvas shows black; nothing says so.
    bool blackWebGlWithoutGlx = false;
    // Its window's pixels reach the server in the server's byte order,
    // whatever the program's own: Firefox composes the window itself and
    // hands the server images, which the server takes in either order.
    bool composesInTheServersOrder = false;
    // Known wrong, below the viewer, in Chromium: on a big-endian X server
    // it gives the page no WebGL (docs/web-faults.md).
    bool noWebGlOnABigEndianServer = false;
    // Known wrong, below the viewer, in Firefox: on a big-endian X server
    // every pixel's blue shows at its full 255, the cube's grey included
    // (docs/web-faults.md).
    bool fullBlueOnABigEndianServer = false;
    // Known wrong, below the viewer, in WebKit: on a big-endian X server the
    // background shows right and the cube all but white, each of its faces
    // (251, 250, 255) or (250, 249, 255) where it should be grey
    // (docs/web-faults.md).
    bool paleCubeOnABigEndianServer = false;
    // A -geometry position places the window's frame, and the drawing area
    // lies inside it (Windows), rather than the drawing area itself.
    bool positionsTheFrame = false;
    // A wheel notch reaches the program as one message, which the library
    // turns into both its calls at once (Windows' WM_MOUSEWHEEL): nothing
    // can be seen between the press and the release.
    bool notchIsOneMessage = false;
    // The horizontal wheel (X buttons 6 and 7) reaches the program as GLUT
    // buttons 5 and 6; freeglut on Windows reports it to no callback.
    bool horizontalWheel = true;
    // Each start takes seconds (Wine makes its services anew): tests that
    // start the viewer over and over do it fewer times.
    bool slowStarts = false;
    // Lines of text end with "\r\n", as a Windows program writes them.
    bool crlf = false;
    // Standard output on a terminal goes through a console that draws it
    // with cursor movements (Wine's conhost), rather than byte for byte.
    bool drawnByConsole = false;
    // A move with a button held reaches the program as one with none
    // held, so that the viewer hears nothing of a drag. Known wrong,
    // below the viewer: freeglut's XInput2 path reads the event's button
    // mask, an array of bytes, as one native int and shifts it by 8, so on a
    // big-endian program the held buttons fall off the top and every drag
    // goes to the passive-motion callback, which the viewer leaves unset.
    // The traces expect that, so that they notice the day it is fixed.
    bool losesHeldButtons = false;
    // Known wrong, below the viewer, in Wine 10 (docs/wine-10-faults.md),
    // expected so that the tests notice the day it is fixed: whether a
    // resize that another X client makes on a server with no window
    // manager reaches the program (else it goes on drawing at the old size)...
    bool toldOfOutsideResize = true;
    // ...and whether SIGABRT, a crash, ends the program (else it stays).
    bool crashSignalEnds = true;
    // SIGABRT reaches the program as a crash that the platform ends with
    // a failing status (Wine: as an unhandled exception), not as the
    // signal itself.
    bool abortIsAnExitStatus = false;
    // Known wrong, below the viewer, in both browsers (docs/web-faults.md):
    // once a button is released with another still held, no press, release,
    // move or wheel notch made outside the window reaches the page until a
    // press over the window or the gesture's end. The page's GLUT gives what
    // was lost with the next event the page gets, at that event's position,
    // each button in turn (left, middle, right), so that no button stays
    // held; the traces expect that, so that they notice the day it is fixed.
    bool losesOutsideAfterFirstRelease = false;
    // The window is repainted by more than the viewer's frames, so that its
    // damage does not tell them: a browser's window, which holds more than
    // the canvas. Firefox repaints it for a second or so after it starts and
    // after the page's text changes; Chromium, on a loaded machine, once
    // damaged it again in the seconds after a notch's frame had shown. The
    // viewer's frames are the ones the page says it drew (Streams::frames).
    bool repaintsByItself = false;
    // Known wrong, below the viewer, in Chromium: wheel notches sent back to
    // back reach the page as fewer events, each the sum of those it merged,
    // so that notches away and toward cancel.
    bool mergesNotches = false;
    // Known wrong, below the viewer, in Chromium: a wheel notch made outside
    // the window never reaches the page, whatever buttons are held.
    bool losesWheelOutside = false;
    // Known wrong, below the viewer, in WebKit: a wheel notch made outside
    // the window reaches the page only where the page itself lies, as if
    // the window showed all of it: below the canvas, over the status lines
    // (statusBoxHeight, model.h), and nowhere else.
    bool wheelOutsideOnlyOverThePage = false;
    // Known wrong, below the viewer, in WebKit: a wheel notch sent right
    // after pointer events may reach the page before them, even before a
    // press, so that its line says the buttons and the view of before.
    bool notchesOvertakePointerEvents = false;
    // The legacy wheel event a browser gives a page beside `wheel`: Firefox's
    // DOMMouseScroll, whose detail is positive toward the user, rather than
    // mousewheel, Chromium's and WebKit's, whose wheelDelta is positive
    // away. Emscripten's GLUT flips the sign of both (docs/web-faults.md).
    bool domMouseScroll = false;
    // Ctrl and minus, or Ctrl and plus, zoom the drawing, as a browser zooms a
    // page, where a native viewer takes no keys.
    bool zoomsWithKeys = false;
    // The viewer takes touch, as the buttons it becomes (touch.h), played
    // with the browser's own touch input through its remote control: a page.
    bool takesTouch = false;
    // A resize of the window leaves the drawing area at its size, shown at
    // that size or, where the window is narrower or shorter, smaller to fit
    // at its shape (a page's canvas, web/orvex.html): the window shows the
    // frame drawn at the start so at its top-left, and beyond it what holds
    // it, in this colour.
    bool fitsDrawingToWindow = false;
    // The mouse's events may reach the page on a whole CSS pixel, the one
    // the pointer is in, rather than at the screen's pixel: WebKit 2.50
    // gives every pointer event's clientX and clientY so; 2.54 its moves to
    // the screen's pixel but a press or a release, at times, on the whole
    // CSS pixel, at others not (known wrong, docs/web-faults.md). On a
    // canvas shown at another size than it is drawn, a drawing's pixel is
    // then found alike by every event only from a CSS pixel's corner.
    bool mouseOnWholeCssPixels = false;
    // Known wrong, below the viewer, in WebKit 2.50 (not 2.54): a box
    // scrolled to its end, as the status lines below the canvas are, shows
    // its contents from the whole CSS pixel at or above its top. Where the
    // box starts part-way into one (below a canvas fitted 292.5 CSS pixels
    // high, in a viewport 390 wide), its text shows over the canvas's last
    // rows, two of the screen's at three a CSS pixel (docs/web-faults.md).
    bool scrolledTextFromAWholeCssPixel = false;
    Colour aroundTheDrawing = {0, 0, 0};
    // The system call the program's first thread sleeps in while it waits
    // for the next event: freeglut's loop waits in select (pselect6, by
    // glibc, emulated or not), Wine's message loop in a read of
    // wineserver's reply. 0 where no one thread's wait tells: a browser's
    // page runs in processes of the browser's own.
    long eventWaitCall = SYS_pselect6;
};

// Whether the viewer hears of a press or release of this GLUT button.
bool heard(const Platform &platform, int glutButton);

// Standard output holding these lines, each ended as the platform ends them.
std::string outputOf(const Platform &platform, const std::vector<std::string> &lines);

// What a window first drawn at the start's size shows once another X
// client has resized it to width x height, with no window manager.
ExpectedFrame afterOutsideResize(const Platform &platform, const View &view, int width,
                                 int height, bool reversed);

// The ways a report of the viewer's end after SIGABRT may describe it: one
// of them, and nothing else, is right.
std::vector<std::string> abortReports(const Platform &platform);

// How many of the screen's rows at the bottom of a canvas shown `height`
// CSS pixels high, at `ratio` screen pixels a CSS pixel, show the status
// lines below it rather than the canvas (scrolledTextFromAWholeCssPixel).
int statusRowsOverTheCanvas(const Platform &platform, double height, int ratio);

// How many starts a test that starts the viewer over and over can afford,
// where natively it makes `native` of them.
int affordableStarts(const Platform &platform, int native);

} // namespace harness
