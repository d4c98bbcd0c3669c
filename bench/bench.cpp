// Measures the viewer against the toolkit-free floor on this machine, the two
// interleaved in the same run, on one kind of display or on each, and prints
// one table: each figure, its ratio with a 95% interval, and whether it
// meets its target. Nothing here passes or fails a build.
//
// Usage: orvex-bench [--quick] [--rounds=N] [--motions=N] [--kind=NAME|all]
//                    [--handlers-only] [Google Benchmark flags]

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench.h"

using namespace harness;

namespace {

struct Options {
    Plan plan;
    bool quick = false;
    bool handlersOnly = false;
    std::vector<DisplayKind> kinds = {DisplayKind::Xvfb};
    std::vector<char *> rest; // for Google Benchmark
};

bool parse(int argc, char **argv, Options &options)
{
    options.rest.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--kind" && i + 1 < argc)
            arg = "--kind=" + std::string(argv[++i]);
        if (arg == "--quick") {
            options.quick = true;
            options.plan.rounds = 3;
            options.plan.motions = 100;
            options.plan.floodMotions = 5000;
            options.plan.idleSeconds = 2;
        } else if (arg.rfind("--rounds=", 0) == 0) {
            options.plan.rounds = std::max(2, std::stoi(arg.substr(9)));
        } else if (arg.rfind("--motions=", 0) == 0) {
            options.plan.motions = std::max(10, std::stoi(arg.substr(10)));
        } else if (arg.rfind("--kind=", 0) == 0) {
            const std::string name = arg.substr(7);
            options.kinds.clear();
            // The displays people run the viewer on.
            for (DisplayKind kind : kindsWhere(&DisplayKindInfo::benchmarked))
                if (name == "all" || name == kindName(kind))
                    options.kinds.push_back(kind);
            if (options.kinds.empty()) {
                std::fprintf(stderr, "no kind of display named %s; the kinds:", name.c_str());
                for (DisplayKind kind : kindsWhere(&DisplayKindInfo::benchmarked))
                    std::fprintf(stderr, " %s", kindName(kind));
                std::fprintf(stderr, " all\n");
                return false;
            }
        } else if (arg == "--handlers-only") {
            options.handlersOnly = true;
        } else {
            options.rest.push_back(argv[i]);
        }
    }
    return true;
}

void header()
{
    std::printf("| %-13s | %-34s | %9s | %9s | %-4s | %-5s | %-13s | %-10s | %-8s |\n", "Kind",
                "Figure", "Viewer", "Floor", "Unit", "Ratio", "95% interval", "Target", "Verdict");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n", std::string(15, '-').c_str(),
                std::string(36, '-').c_str(), std::string(11, '-').c_str(),
                std::string(11, '-').c_str(), std::string(6, '-').c_str(),
                std::string(7, '-').c_str(), std::string(15, '-').c_str(),
                std::string(12, '-').c_str(), std::string(10, '-').c_str());
}

// A figure compared as a ratio against a target "at most `target`", the
// values being `rounds` runs of each program's, paired by round, or with
// no rounds, unpaired.
void ratioRow(const char *kind, const char *figure, const std::vector<double> &viewer,
              const std::vector<double> &floor, size_t rounds, const char *unit, double target,
              const std::function<double(std::vector<double>)> &statistic = median)
{
    const double v = statistic(viewer), f = statistic(floor);
    // No rounds: the samples were not taken side by side.
    const PairedRatio paired = rounds ? pairedRatio(viewer, floor, rounds, statistic)
                                      : unpairedRatio(viewer, floor, statistic);
    char targetText[16], intervalText[24];
    std::snprintf(targetText, sizeof targetText, "<= %.2f", target);
    std::snprintf(intervalText, sizeof intervalText, "%.2f-%.2f", paired.interval.low,
                  paired.interval.high);
    std::printf("| %-13s | %-34s | %9.2f | %9.2f | %-4s | %5.2f | %-13s | %-10s | %-8s |\n", kind,
                figure, v, f, unit, paired.ratio, intervalText, targetText,
                verdict(paired.interval, target));
}

// A figure with a target of its own, not a ratio.
void plainRow(const char *kind, const char *figure, double viewer, double floor, const char *unit,
              const char *target, bool meets)
{
    std::printf("| %-13s | %-34s | %9.2f | %9.2f | %-4s | %5s | %-13s | %-10s | %-8s |\n", kind,
                figure, viewer, floor, unit, "", "", target,
                std::isnan(viewer) ? "-" : meets ? "meets" : "misses");
}

void kindRows(DisplayKind kind, const Figures &v, const Figures &f, size_t rounds)
{
    const char *name = kindName(kind);
    ratioRow(name, "1. Time to first frame", v.firstFrameMs, f.firstFrameMs, rounds, "ms", 1.05);
    ratioRow(name, "2. Peak resident memory (VmHWM)", v.peakMiB, f.peakMiB, rounds, "MiB", 1.05);
    plainRow(name, "3. CPU time over idle, largest", largest(v.idleCpuMs), largest(f.idleCpuMs),
             "ms", "0 ms", largest(v.idleCpuMs) == 0);
    ratioRow(name, "4. First motion after start-up", v.firstMotionMs, f.firstMotionMs, rounds,
             "ms", 1.10);
    ratioRow(name, "4. Input to picture, median", v.latencyMs, f.latencyMs, rounds, "ms", 1.10);
    ratioRow(name, "4. Input to picture, 99th pct", v.latencyMs, f.latencyMs, rounds, "ms", 1.10,
             [](std::vector<double> values) { return percentile(std::move(values), 0.99); });
    ratioRow(name, "5. Flood: drain time", v.drainMs, f.drainMs, rounds, "ms", 1.20);
    plainRow(name, "5. Flood: frames drawn, largest", largest(v.frames), largest(f.frames), "",
             "< 200", largest(v.frames) < 200);
    // A window manager holds a press for a moment (click to focus) while the
    // flood's motions arrive, so the press's line may show a later position:
    // the trace then differs from the model for a reason of the manager's.
    if (kindInfo(kind).windowManager)
        std::printf("| %-13s | %-34s | %9s | %9s | %-4s | %5s | %-13s | %-10s | %-8s |\n", name,
                    "5. Flood: status lines lost", "-", "-", "", "", "", "0", "left out");
    else
        plainRow(name, "5. Flood: status lines lost", static_cast<double>(v.linesLost),
                 static_cast<double>(f.linesLost), "", "0", v.linesLost == 0);
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parse(argc, argv, options))
        return 2;
    int restCount = static_cast<int>(options.rest.size());
    const auto handlers = measureHandlers(restCount, options.rest.data());
    if (options.handlersOnly) {
        const auto bareTimes = handlers.find("barePrintf");
        const double bare = bareTimes == handlers.end() ? NAN : median(bareTimes->second);
        for (const auto &[name, ns] : handlers)
            std::printf("%-14s %8.2f ns, %.2f x bare printf\n", name.c_str(), median(ns),
                        median(ns) / bare);
        return 0;
    }

    const std::vector<Subject> subjects = {{"viewer", viewerBinary(), {"GLUT_FPS=1"}},
                                           {"floor", ORVEX_FLOOR_BINARY, {}}};
    std::vector<std::vector<Figures>> results;
    for (DisplayKind kind : options.kinds) {
        std::vector<Figures> figures;
        std::string failure;
        if (!measureOnDisplay(kind, subjects, options.plan, figures, failure)) {
            std::fprintf(stderr, "The benchmark stopped: %s\n", failure.c_str());
            return 1;
        }
        results.push_back(figures);
    }

    char when[64];
    const std::time_t now = std::time(nullptr);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    const Plan &plan = options.plan;
    std::printf("Viewer against the toolkit-free floor, %s, %ld cores%s.\n", when,
                sysconf(_SC_NPROCESSORS_ONLN),
                options.quick ? "; QUICK MODE: few samples, the figures are rough" : "");
    std::printf("Each kind: %d rounds, the order of the two alternating; latency on %d timed "
                "motions each (%d a round, after %d untimed); a flood of %d motions a round.\n",
                plan.rounds, plan.rounds * plan.motions, plan.motions, plan.warmUp,
                plan.floodMotions);
    std::printf("Ratios: the median of the rounds' own viewer/floor ratios, both programs "
                "measured in the same round; 95%% intervals by resampling the rounds 1,000 "
                "times. A verdict is \"unclear\" when the interval straddles the target.\n\n");
    header();
    for (size_t k = 0; k < options.kinds.size(); ++k)
        kindRows(options.kinds[k], results[k][0], results[k][1],
                 static_cast<size_t>(plan.rounds));
    // Google Benchmark shuffles the repetitions of all three together
    // (measureHandlers): no two ran side by side, so they are not paired.
    const std::vector<double> none;
    const auto timed = [&](const char *name) -> const std::vector<double> & {
        const auto found = handlers.find(name);
        return found == handlers.end() ? none : found->second;
    };
    ratioRow("-", "6. onMouseDrag vs bare printf", timed("dragHandler"), timed("barePrintf"), 0,
             "ns", 1.5);
    ratioRow("-", "6. onMouseButton vs bare printf", timed("buttonHandler"), timed("barePrintf"),
             0, "ns", 1.5);
    std::printf("\nFlood frames are counted from the library's GLUT_FPS report and the floor's "
                "own count. Every figure is read from the X server the program draws on; over "
                "VNC, that is Xvnc's framebuffer, not the picture a remote viewer receives.\n");
    for (DisplayKind kind : options.kinds)
        if (kindInfo(kind).windowManager)
            std::printf("Lines lost under %s: left out. The window manager holds the press "
                        "for a moment (click to focus) while the flood's motions arrive, so "
                        "the press's line may show a later position and the trace cannot be "
                        "held against the model. The end-to-end tests check the trace there "
                        "by waiting for each line.\n",
                        kindName(kind));
    return 0;
}
