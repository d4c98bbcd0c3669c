#pragma once

// A viewer showing its first frame on a private display, with a session to
// drive it, and the checks a gesture is judged by: the picture after its
// steps, the trace, and a clean close.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "checks.h"
#include "harness.h"

struct RunningOptions {
    std::vector<std::string> args;
    harness::DisplayKind kind = harness::DisplayKind::Xvfb;
    // Events sent back to back on purpose, never awaited; the output is
    // line-buffered only where moves may be merged, to see which were.
    // Otherwise every event waits for the viewer's line and frame.
    bool flood = false;
    // A flood's output in a file, read at the end, wherever it runs: a
    // console drawing it as it comes may lose lines (Wine's, on a terminal,
    // drew none of 402 written in a burst while they came, and 97 at exit).
    bool linesInAFile = false;
    // The window's size and pixel ratio, and the browser's remote control
    // for touch, where the viewer is a page (launcher.h); the session
    // touches through it.
    harness::WindowSize window{};
    // The screen's size, in its own pixels.
    int screenWidth = 1280, screenHeight = 1024;
};

// Compares the picture with the model's after each event a session plays,
// or at most every `every` events, wherever the cube is in view. `grab`
// reads the picture and `where` the window's size, so that any way of
// reading the screen (X, a remote framebuffer) serves.
class StepChecks {
  public:
    StepChecks(harness::Session &session, std::function<harness::Capture()> grab,
               std::function<harness::Placement()> where, int every = 1);
    // Every picture compared showed the model's view, and at least one was.
    testing::AssertionResult matched() const;
    // Where the platform is known to show something else over part of the
    // picture: `unsure` marks those pixels of each expected frame uncertain.
    void showsOtherwise(std::function<void(harness::ExpectedFrame &)> unsure)
    {
        unsure_ = std::move(unsure);
    }

  private:
    void check(const harness::Model &model);

    std::function<harness::Capture()> grab_;
    std::function<void(harness::ExpectedFrame &)> unsure_;
    std::function<harness::Placement()> where_;
    int every_;
    int sinceCompared_ = 0;
    int compared_ = 0;
    std::string firstMismatch_;
};

class Running {
  public:
    explicit Running(const RunningOptions &options = {});

    // The window comes to show the model's view.
    testing::AssertionResult showsModel(const std::string &label,
                                        harness::Expect expect = harness::Expect::Cube);

    // From here on, the picture is compared with the model's after each
    // event the viewer sees, or at most every `every` events, wherever the
    // cube is in view.
    void checkSteps(int every = 1);
    // Every step compared so far showed the model's picture, and at least one was.
    testing::AssertionResult stepsMatched() const;

    // The viewer closes cleanly, having written exactly the model's lines.
    testing::AssertionResult closesWithTheModelsTrace();

    harness::Server server;
    harness::Viewer viewer;
    bool shown;
    harness::Session session;

  private:
    std::optional<StepChecks> steps_;
};

// An orbit, a wheel notch in and a pan, each drag started inside the window.
void playOrbitNotchAndPan(harness::Session &s);
