#pragma once

// The benchmark's parts: the viewer and the floor run on a display, the
// handlers timed alone, and the statistics the table is made of.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "harness.h"

// A program measured: the viewer or the floor.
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
};

// What one program gave on one kind of display, over all rounds.
struct Figures {
    std::vector<double> firstFrameMs, peakMiB, idleCpuMs, firstMotionMs, latencyMs, drainMs, frames;
    long linesLost = 0;
};

// Runs the plan's rounds on one kind of display, the programs started,
// pressed and timed in turn, the order alternating each round. On failure,
// false with what failed in `failure`.
bool measureOnDisplay(harness::DisplayKind kind, const std::vector<Subject> &subjects,
                      const Plan &plan, std::vector<Figures> &figures, std::string &failure);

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
