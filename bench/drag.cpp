// What the benchmark on each kind of display and the one of the web pages
// share: a program on a display of its own, its left drag timed motion by
// motion from the event to the changed picture.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>

#include "bench.h"

using namespace harness;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double cpuMilliseconds(pid_t pid)
{
    const auto stat = processStat(pid);
    if (!stat)
        return NAN;
    return static_cast<double>(stat->cpuTicks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool inRounds(const std::string &where, size_t programs, const Plan &plan,
              const std::function<bool(const std::vector<size_t> &order, std::string &failure)>
                  &round,
              std::string &failure)
{
    std::vector<size_t> order(programs);
    for (size_t s = 0; s < order.size(); ++s)
        order[s] = s;
    for (int r = 0; r < plan.rounds; ++r) {
        std::fprintf(stderr, "%s: round %d of %d\n", where.c_str(), r + 1, plan.rounds);
        if (!round(order, failure)) {
            failure = where + ", round " + std::to_string(r + 1) + ": " + failure;
            return false;
        }
        std::reverse(order.begin(), order.end());
    }
    return true;
}

namespace {

// One motion of a left drag, timed until the picture changes; the time, or
// a negative number if the picture never changed.
double timeOneMotion(BenchRun &run)
{
    run.pointer->moveTo(run.motions++ % 2 ? 320 : 325, 240);
    run.pointer->flush();
    const auto sent = Clock::now();
    for (;;) {
        Image now = run.band();
        if (now.rgb != run.before.rgb) {
            const double taken = millisecondsSince(sent);
            run.before = std::move(now);
            return taken;
        }
        if (millisecondsSince(sent) > 5000)
            return -1;
        // Leaves the program and the server the CPU between looks.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// Presses the left button in the middle of the window, times the first
// motion after it, then warms the program up with the plan's untimed ones;
// the first's time, or a negative number if the picture did not change.
double beginDrag(BenchRun &run, const Plan &plan)
{
    run.pointer = std::make_unique<Pointer>(run.server->display(), run.program->window());
    run.pointer->moveTo(320, 240);
    run.pointer->press(xLeft);
    run.pointer->sync();
    run.before = run.band();
    const double first = timeOneMotion(run);
    if (first < 0)
        return first;
    for (int i = 0; i < plan.warmUp; ++i)
        if (timeOneMotion(run) < 0)
            return -1;
    return first;
}

bool endDrag(BenchRun &run)
{
    run.pointer->release(xLeft);
    run.program->close();
    // A browser takes seconds to end; nothing here is timed.
    return !run.program->wait(milliseconds(30000)).timedOut;
}

} // namespace

namespace {

// The waits before each of a round's timed motions: none, or spread evenly
// over the plan's frame period, in a shuffled order (Plan::framePeriodMs).
std::vector<double> waitsBefore(const Plan &plan)
{
    std::vector<double> waits(static_cast<size_t>(plan.motions), 0.0);
    if (plan.framePeriodMs <= 0)
        return waits;
    for (size_t i = 0; i < waits.size(); ++i)
        waits[i] = plan.framePeriodMs * (static_cast<double>(i) + 0.5) /
                   static_cast<double>(waits.size());
    // A fixed seed, so that the same plan always waits alike.
    std::mt19937 random(20270102);
    std::shuffle(waits.begin(), waits.end(), random);
    return waits;
}

} // namespace

bool timeDrags(std::vector<BenchRun> &runs, const std::vector<Subject> &subjects,
               const std::vector<size_t> &order, const Plan &plan,
               const std::vector<DragTimes> &times, std::string &failure)
{
    for (size_t s : order) {
        const double first = beginDrag(runs[s], plan);
        if (first < 0)
            return failure = subjects[s].name + " did not turn the cube", false;
        times[s].firstMotionMs.push_back(first);
    }
    const std::vector<double> waits = waitsBefore(plan);
    for (int i = 0; i < plan.motions; ++i)
        for (size_t s : order) {
            std::this_thread::sleep_for(
                std::chrono::duration<double, std::milli>(waits[static_cast<size_t>(i)]));
            const double taken = timeOneMotion(runs[s]);
            if (taken < 0)
                return failure = subjects[s].name + " did not turn the cube", false;
            times[s].latencyMs.push_back(taken);
        }
    for (size_t s : order)
        if (!endDrag(runs[s]))
            return failure = subjects[s].name + " did not close", false;
    return true;
}
