#pragma once

// The benchmark's parts: the viewer and the floor run on a display, the
// handlers timed alone, and the statistics the table is made of.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"

// A program measured: the viewer or the floor, or their pages.
struct Subject {
    std::string name;
    std::string binary;
    std::vector<std::string> floodEnv; // for the flood only
};

// How much to measure.
struct Plan {
    int rounds = 40; // fewer leave the first frame and the 99th percentile undecided
    int motions = 500; // timed motions a round, for each program
    int warmUp = 5;    // untimed motions after the first, for each program
    int floodMotions = 20000;
    int idleSeconds = 5;
    // A program that shows a picture only on its own frame clock (a
    // browser's, every this many milliseconds) shows a motion after a wait
    // that depends on where in its period the motion came. Sent back to
    // back, the motions keep coming at one place in it for a whole round,
    // so that the rounds disagree by up to a period. Where this is not 0,
    // each round's timed motions are sent after waits spread evenly over
    // one period, in an order shuffled alike for every program, so that
    // each round sees every place in it.
    double framePeriodMs = 0;
};

// What one program gave on one kind of display, over all rounds.
struct Figures {
    std::vector<double> firstFrameMs, peakMiB, idleCpuMs, firstMotionMs, latencyMs, drainMs, frames;
    long linesLost = 0;
};

// One program running on a display of its own.
struct BenchRun {
    explicit BenchRun(harness::DisplayKind kind) : server(std::make_unique<harness::Server>(kind)) {}
    std::unique_ptr<harness::Server> server;
    std::unique_ptr<harness::Viewer> program;
    std::unique_ptr<harness::Pointer> pointer;
    harness::Image before; // the band as last seen
    int motions = 0;

    // A band across the cube's middle: an orbit always moves an edge there.
    harness::Image band() { return program->capture(200, 80).image; }
};

double millisecondsSince(harness::Clock::time_point start);
// User and system CPU time of a process so far; NaN once it is gone.
double cpuMilliseconds(pid_t pid);
// The plan's rounds of `programs` programs, each round given the order to
// take them in, which alternates from round to round so that neither
// always goes first; `where` names them in the progress and in what failed.
bool inRounds(const std::string &where, size_t programs, const Plan &plan,
              const std::function<bool(const std::vector<size_t> &order, std::string &failure)>
                  &round,
              std::string &failure);

// Where a program's drag times go: the first motion's, and the timed ones'.
struct DragTimes {
    std::vector<double> &firstMotionMs, &latencyMs;
};
// Each program's left drag, in `order`: each pressed, its first motion
// timed (a fresh process's second frame, which a user feels) and a few
// untimed ones to warm it up, so that none is timed while another still
// handles its press; then the plan's timed motions, sent to each in turn;
// then each released and closed. Each one's times go to its entry of
// `times`. On failure, false with what failed in `failure`.
bool timeDrags(std::vector<BenchRun> &runs, const std::vector<Subject> &subjects,
               const std::vector<size_t> &order, const Plan &plan,
               const std::vector<DragTimes> &times, std::string &failure);

// Runs the plan's rounds on one kind of display, the programs started,
// pressed and timed in turn, the order alternating each round. On failure,
// false with what failed in `failure`.
bool measureOnDisplay(harness::DisplayKind kind, const std::vector<Subject> &subjects,
                      const Plan &plan, std::vector<Figures> &figures, std::string &failure);

// What one page gave in one browser, over all rounds: from the browser's
// start and from the navigation to the first frame's pixels, the frames
// and CPU time while idle, the memory of the browser's processes after
// it, input to picture; and where the time to the first frame went, as the page's
// own marks tell it (web/orvex.html): fetching the page and then the code
// it loads, compiling that to ready, starting up to asking for the first
// frame, drawing it, and the browser putting it on the screen.
struct WebFigures {
    std::vector<double> startMs, navigationMs, pssMiB, idleFrames, idleCpuMs, firstMotionMs,
        latencyMs;
    std::vector<double> browserMs, pageMs, codeMs, compileMs, startUpMs, drawMs, toScreenMs;
};

// Runs the plan's rounds of the pages in one browser, each page in a
// browser of its own on a server of its own, the order alternating each
// round. On failure, false with what failed in `failure`.
bool measureWebPages(const harness::Launcher &browser, const std::vector<Subject> &pages,
                     const Plan &plan, std::vector<WebFigures> &figures, std::string &failure);
// The table's rows for one browser, the viewer's page's figures and the floor's.
void webRows(const char *browser, const WebFigures &viewer, const WebFigures &floor,
             size_t rounds);
// The table of where the time to the first frame went, step by step, in
// milliseconds: each page's, and the difference (header: print its header
// first).
void startRows(const char *browser, const WebFigures &viewer, const WebFigures &floor,
               size_t rounds, bool header);
// A table of the two pages' files' sizes, plain and gzipped: each page and
// any script it loads from beside it; the viewer's held to twice the
// floor's.
void bytesRows(const std::string &viewerPage, const std::string &floorPage);
// A picture of where each page's time to the first frame went in each
// browser, step by step, the viewer's page beside the floor page, as PNG
// at `picture`; results[browser][0] is the viewer's page's, [1] the
// floor's. On failure, false with what failed in `failure`.
bool startPicture(const std::vector<const char *> &browsers,
                  const std::vector<std::vector<WebFigures>> &results, int rounds,
                  const std::string &picture, std::string &failure);

// Each handler's CPU time per call in nanoseconds, one value a repetition,
// by benchmark name; Google Benchmark's own flags in argv.
std::map<std::string, std::vector<double>> measureHandlers(int argc, char **argv);

// Both NaN when there is no value, or when one is not a number (a figure
// that could not be read).
double median(std::vector<double> values);
double percentile(std::vector<double> values, double p);

// The ratio statistic(viewer) / statistic(floor), paired by round: the
// values are `rounds` equal runs of each program's, both measured in the
// same round, so each round gives its own ratio, and the machine's drift
// between rounds cancels. The median of those ratios, and a 95% interval
// from resampling the rounds.
struct Interval {
    double low, high;
};
struct PairedRatio {
    double ratio;
    Interval interval;
};
PairedRatio pairedRatio(const std::vector<double> &viewer, const std::vector<double> &floor,
                        size_t rounds, const std::function<double(std::vector<double>)> &statistic);

// The same for counts (frames while idle): a round in which both counted
// alike is a ratio of 1, none against none included, where a plain ratio
// would be no number.
PairedRatio pairedCountRatio(const std::vector<double> &viewer, const std::vector<double> &floor,
                             size_t rounds,
                             const std::function<double(std::vector<double>)> &statistic);

// The difference statistic(viewer) - statistic(floor), paired by round in
// the same way: for a figure the floor may all but lack (a step of a
// start that it has next to nothing of), where a ratio would tell nothing.
struct PairedDifference {
    double difference;
    Interval interval;
};
PairedDifference pairedDifference(const std::vector<double> &viewer,
                                  const std::vector<double> &floor, size_t rounds,
                                  const std::function<double(std::vector<double>)> &statistic);

// The same ratio for samples taken in no common order (Google Benchmark
// shuffles all repetitions together): statistic(viewer) / statistic(floor),
// and a 95% interval from resampling each sample on its own.
PairedRatio unpairedRatio(const std::vector<double> &viewer, const std::vector<double> &floor,
                          const std::function<double(std::vector<double>)> &statistic);

// The largest value; NaN when there is none, or when one is not a number.
double largest(const std::vector<double> &values);

// Whether a ratio meets a target "at most `target`", told by its interval:
// "meets", "misses", or "unclear" when the interval straddles the target.
const char *verdict(const Interval &ratio, double target);
// The same for a page held to its floor: "at the floor", "behind" or
// "unclear".
const char *atTheFloor(const Interval &ratio, double target);

// The table's rows: its header, with what the first column names and how
// wide its verdicts are; a figure compared as a ratio against a target "at
// most `target`" (none where NaN), its values `rounds` runs of each
// program's, paired by round, or with no rounds, unpaired; the same row
// with a ratio and a verdict worked out elsewhere; a figure with a target
// of its own.
void header(const char *first, int verdictWidth = 8);
void figureRow(const char *kind, const char *figure, double viewer, double floor, const char *unit,
               const PairedRatio &paired, double target, const std::string &verdict);
void ratioRow(const char *kind, const char *figure, const std::vector<double> &viewer,
              const std::vector<double> &floor, size_t rounds, const char *unit, double target,
              const std::function<double(std::vector<double>)> &statistic = median);
void plainRow(const char *kind, const char *figure, double viewer, double floor, const char *unit,
              const char *target, bool meets);
