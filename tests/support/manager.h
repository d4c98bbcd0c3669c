#pragma once

// The viewer under a real window manager (openbox): requests to the manager
// as taskbars and pagers send them, and a fixture that starts the viewer there.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "running.h"

// A request to the window manager about a window, sent to the root window
// as taskbars and pagers send it.
void askManager(Display *display, Window window, const char *request,
                std::array<long, 4> data = {0, 0, 0, 0});
// A taskbar's close button (_NET_CLOSE_WINDOW, from a pager).
void askManagerToClose(Display *display, Window window);

// A viewer under openbox, its output line-buffered.
class WindowManager : public testing::Test {
  protected:
    // Starts the viewer; fails the test if it shows no first frame.
    void startViewer(const std::vector<std::string> &args = {});

    std::optional<Running> run;
    Display *display = nullptr;
    Window window = 0;
};
