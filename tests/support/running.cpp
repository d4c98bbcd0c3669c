// A running viewer with a session, and the checks a gesture is judged by.

#include "running.h"

using namespace harness;

namespace {

// Where moves sent back to back may reach the viewer as one, even a flood
// has its output line by line, to see which were.
bool lineBuffered(const RunningOptions &options)
{
    // Without a flood this is true whatever the other options say, so linesInAFile only counts in
    // a flood. A flood with linesInAFile set is unbuffered by line even where the platform merges
    // moves.
    return !options.flood || (platform().coalescesMoves && !options.linesInAFile);
}

} // namespace

// Members initialise in the order the class declares them, and the order matters: the first frame
// is awaited before the session asks for the viewer's window. A flood hands the session no viewer.
Running::Running(const RunningOptions &options)
    : server(options.kind, options.screenWidth, options.screenHeight),
      viewer(server, ViewerOptions{options.args, {}, viewerBinary(), lineBuffered(options), nullptr,
                                   options.window}),
      shown(viewer.waitFirstFrame()),
      session(server, viewer.window(), options.flood ? nullptr : &viewer)
{
    if (shown && options.window.controlled)
        session.touchWith(viewer.remote());
}

testing::AssertionResult Running::showsModel(const std::string &label, Expect expect)
{
    session.sync();
    return showsView(viewer, session.model.view, label, expect);
}

StepChecks::StepChecks(Session &session, std::function<Capture()> grab,
                       std::function<Placement()> where, int every)
    : grab_(std::move(grab)), where_(std::move(where)), every_(every)
{
    // The callback holds this object's address, so a StepChecks must stay where it was built.
    session.afterEachEvent([this](const Model &model) { check(model); });
}

void StepChecks::check(const Model &model)
{
    // After the first mismatch nothing more is compared, so the report keeps the earliest failure.
    // With every_ at 3, events 1 and 2 return here and event 3 goes on.
    if (!firstMismatch_.empty() || ++sinceCompared_ < every_)
        return;
    const Placement where = where_();
    // Returning before the count is reset leaves the comparison due, so the next event with the
    // cube in view is compared at once.
    if (!inView(model.view, where.width, where.height))
        return;
    sinceCompared_ = 0;
    ++compared_;
    const std::string label = testName() + "-event" + std::to_string(model.lines.size());
    const auto frameFor = [&](int width, int height, bool reversed) {
        ExpectedFrame expected = expectedFrame(model.view, width, height, reversed);
        unsure_(expected);
        return expected;
    };
    const Verdict verdict =
        unsure_ ? waitForFrame(grab_, frameFor, label) : waitForFrame(grab_, model.view, label);
    if (!verdict.matches) {
        firstMismatch_ = "after event " + std::to_string(model.lines.size()) + " (\"" +
                         model.lines.back() + "\"): " + verdict.report + "\nthe lines before it:";
        // The last line is already quoted above, so up to five earlier ones follow: with 10 lines,
        // indexes 4 to 8.
        for (size_t i = model.lines.size() > 6 ? model.lines.size() - 6 : 0;
             i + 1 < model.lines.size(); ++i)
            firstMismatch_ += "\n  " + model.lines[i];
    }
}

testing::AssertionResult StepChecks::matched() const
{
    if (!firstMismatch_.empty())
        return testing::AssertionFailure() << firstMismatch_;
    if (compared_ == 0)
        return testing::AssertionFailure()
               << "no step showed enough of the cube to compare: the gesture proves nothing";
    return testing::AssertionSuccess() << compared_ << " pictures compared";
}

void Running::checkSteps(int every)
{
    // Built in place, since its constructor registers a callback to itself.
    steps_.emplace(
        session, [this] { return viewer.capture(); },
        [this] { return placement(server.display(), viewer.window()); }, every);
}

testing::AssertionResult Running::stepsMatched() const
{
    if (!steps_)
        return testing::AssertionFailure() << "no step was checked: checkSteps() was not called";
    return steps_->matched();
}

testing::AssertionResult Running::closesWithTheModelsTrace()
{
    // The trace is compared only once the viewer has closed; a failed close is reported in its
    // stead.
    if (testing::AssertionResult closed = closesCleanly(viewer); !closed)
        return closed;
    return sameLines(viewer.outputLines(), session.model.lines);
}

void playOrbitNotchAndPan(Session &s)
{
    s.moveTo(300, 200);
    s.press(xLeft);
    s.moveTo(330, 180);
    s.moveTo(370, 230);
    s.release(xLeft);
    s.notch(xWheelAway);
    s.moveTo(200, 260);
    s.press(xLeft);
    // The right button joins while the left is still held, and is released first.
    s.press(xRight);
    s.moveTo(230, 240);
    s.moveTo(250, 300);
    s.release(xRight);
    s.release(xLeft);
}
