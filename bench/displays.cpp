// The viewer and the floor on one kind of display, each on its own server:
// time to first frame, peak memory, idle CPU, input to picture, and a flood.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "bench.h"

using namespace harness;

namespace {

// A number from /proc/PID/status, such as VmHWM in KiB.
double statusField(pid_t pid, const std::string &field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1));
    return NAN;
}

// Starts the program and records its time to first frame and peak memory.
bool start(const Subject &subject, BenchRun &run, Figures &figures)
{
    const auto begun = Clock::now();
    run.program = std::make_unique<Viewer>(*run.server, ViewerOptions{{}, {}, subject.binary});
    if (!run.program->waitFirstFrame(milliseconds(30000)))
        return false;
    figures.firstFrameMs.push_back(
        std::chrono::duration<double, std::milli>(run.program->firstFrameAt() - begun).count());
    figures.peakMiB.push_back(statusField(run.program->pid(), "VmHWM") / 1024.0);
    return true;
}

// Frames the program reports having drawn on standard error; NaN when it
// reported none, so that a report that no longer reads shows as no figure.
double framesReported(const std::string &errors)
{
    double frames = NAN;
    static const std::regex report("(?:freeglut: (\\d+) frames in)|(?:floor: (\\d+) frames)");
    for (std::sregex_iterator it(errors.begin(), errors.end(), report), end; it != end; ++it)
        frames = (std::isnan(frames) ? 0 : frames) +
                 std::stod((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    return frames;
}

// Many motions during a left drag, sent at once: the time until the last
// picture shows, the frames drawn meanwhile, and the lines lost.
bool flood(DisplayKind kind, const Subject &subject, const Plan &plan, Figures &figures)
{
    Server server(kind);
    Viewer program(server, {{}, subject.floodEnv, subject.binary});
    if (!program.waitFirstFrame(milliseconds(30000)))
        return false;
    Session session(server, program.window());
    session.moveTo(320, 240);
    session.press(xLeft);
    session.sync();
    const auto start = Clock::now();
    for (int i = 0; i < plan.floodMotions; ++i)
        session.moveTo(100 + i % 401, 100 + (i / 401) % 300);
    session.release(xLeft);
    session.sync();
    if (!waitForFrame(program, session.model.view, "bench-flood", Expect::Cube,
                      milliseconds(120000))
             .matches)
        return false;
    figures.drainMs.push_back(millisecondsSince(start));
    program.close();
    if (program.wait().timedOut)
        return false;
    const std::vector<std::string> lines = program.outputLines();
    long lost = 0;
    for (size_t i = 0; i < session.model.lines.size(); ++i)
        lost += i >= lines.size() || lines[i] != session.model.lines[i];
    figures.linesLost += lost;
    figures.frames.push_back(framesReported(program.errors()) - 1); // less the first
    return true;
}

// One round: both programs started, left idle, and timed motion by motion,
// in `order`, so that neither always goes first.
bool round(DisplayKind kind, const std::vector<Subject> &subjects, const Plan &plan,
           const std::vector<size_t> &order, std::vector<Figures> &figures, std::string &failure)
{
    std::vector<BenchRun> runs;
    for (size_t s = 0; s < subjects.size(); ++s)
        runs.emplace_back(kind);
    for (size_t s : order)
        if (!start(subjects[s], runs[s], figures[s]))
            return failure = subjects[s].name + " showed no first frame", false;

    std::vector<double> busyBefore;
    for (BenchRun &run : runs)
        busyBefore.push_back(cpuMilliseconds(run.program->pid()));
    std::this_thread::sleep_for(std::chrono::seconds(plan.idleSeconds));
    for (size_t s = 0; s < runs.size(); ++s)
        figures[s].idleCpuMs.push_back(cpuMilliseconds(runs[s].program->pid()) - busyBefore[s]);

    std::vector<DragTimes> times;
    for (auto &each : figures)
        times.push_back({each.firstMotionMs, each.latencyMs});
    if (!timeDrags(runs, subjects, order, plan, times, failure))
        return false;

    for (size_t s : order)
        if (!flood(kind, subjects[s], plan, figures[s]))
            return failure = subjects[s].name + " did not show the flood's last picture", false;
    return true;
}

} // namespace

bool measureOnDisplay(DisplayKind kind, const std::vector<Subject> &subjects, const Plan &plan,
                      std::vector<Figures> &figures, std::string &failure)
{
    figures.assign(subjects.size(), Figures{});
    return inRounds(
        kindName(kind), subjects.size(), plan,
        [&](const std::vector<size_t> &order, std::string &failed) {
            return round(kind, subjects, plan, order, figures, failed);
        },
        failure);
}
