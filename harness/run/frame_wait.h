#pragma once

// Waiting until the viewer shows the frame a view should give, judged by the
// oracle; a wait that runs out keeps both pictures for whoever reads the
// failure.

#include <functional>
#include <string>

#include "launcher.h"
#include "oracle.h"
#include "viewer.h"

namespace harness {

// Waits until the pictures `grab` returns show the view's frame; on failure
// writes the last one and the expected one as PNG in the failure folder
// (ORVEX_FAILURE_DIR, or failures/ in the build tree), named after `label`.
Verdict waitForFrame(const std::function<Capture()> &grab, const View &view,
                     const std::string &label, Expect expect = Expect::Cube,
                     milliseconds timeout = answerBound());

// The same for the viewer's window as its server's screen shows it.
Verdict waitForFrame(const Viewer &viewer, const View &view,
                     const std::string &label, Expect expect = Expect::Cube,
                     milliseconds timeout = answerBound());

// The same for any expected frame, made for the window's size and the
// screen's way of showing its pixels, as captured.
using FrameMaker = std::function<ExpectedFrame(int width, int height, bool reversed)>;
Verdict waitForFrame(const std::function<Capture()> &grab, const FrameMaker &frameFor,
                     const std::string &label, Expect expect = Expect::Cube,
                     milliseconds timeout = answerBound());

} // namespace harness
