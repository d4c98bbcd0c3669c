// Measures the viewer against the toolkit-free floor on this machine, the two
// interleaved in the same run, on one kind of display or on each, and prints
// one table: each figure, its ratio with a 95% interval, and whether it
// meets its target. With --web, the viewer's page against the floor page
// instead, in each browser. Nothing here passes or fails a build.
//
// Usage: orvex-bench [--quick] [--rounds=N] [--motions=N] [--kind=NAME|all]
//                    [--handlers-only] [Google Benchmark flags]
//        orvex-bench --web[=chromium|firefox] [--quick] [--rounds=N] [--motions=N]
//                    [--picture=PNG]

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

// Filled by parse and only read afterwards. A non-empty `browsers` is what makes main run the web
// bench instead of the displays, so `kinds` and `handlersOnly` then have no effect. `rest` holds
// pointers into argv, not copies of its strings.
struct Options {
    Plan plan;
    bool quick = false;
    bool handlersOnly = false;
    std::vector<DisplayKind> kinds = {DisplayKind::Xvfb};
    std::vector<const Launcher *> browsers; // the web pages' bench, in these
    std::string picture = ORVEX_WEB_PICTURE; // where it draws the first frame's steps
    // These tell a number set on the command line from Plan's default, which the value alone
    // cannot: --rounds=40 and no flag at all both leave 40 in the plan.
    bool roundsGiven = false, motionsGiven = false;
    std::vector<char *> rest; // for Google Benchmark
};

// The browsers' launchers, in the table's order.
const char *const browserNames[] = {"chromium", "firefox", "webkit"};

// Reads the flags from left to right, a later one overwriting what an earlier one set: --quick
// --rounds=10 runs 10 rounds, --rounds=10 --quick runs 3. Returns false only for an unknown
// browser or kind, after listing the known ones, and main then exits with 2.
bool parse(int argc, char **argv, Options &options)
{
    // Google Benchmark takes an argv-style array, so the program's name must stand first, ahead of
    // any flag passed on.
    options.rest.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // The two-word form is joined into the one-word form, and ++i consumes the name so that
        // the loop does not meet it as an argument of its own. A --kind in last place has no name
        // to join and falls through to `rest`.
        if (arg == "--kind" && i + 1 < argc)
            arg = "--kind=" + std::string(argv[++i]);
        if (arg == "--quick") {
            options.quick = true;
            // Quick mode sets its numbers here and marks them as given below. Without the marks,
            // --web --quick would have its 3 rounds raised to the web's 15 after the loop.
            options.plan.rounds = 3;
            options.plan.motions = 100;
            options.plan.floodMotions = 5000;
            options.plan.idleSeconds = 2;
            options.roundsGiven = options.motionsGiven = true;
        } else if (arg.rfind("--rounds=", 0) == 0) {
            // At least two rounds, so --rounds=1 runs 2: the intervals come from resampling the
            // rounds, and a single round could only be drawn again and again, giving an interval
            // of no width.
            options.plan.rounds = std::max(2, std::stoi(arg.substr(9)));
            options.roundsGiven = true;
        } else if (arg.rfind("--motions=", 0) == 0) {
            options.plan.motions = std::max(10, std::stoi(arg.substr(10)));
            options.motionsGiven = true;
        } else if (arg == "--web" || arg.rfind("--web=", 0) == 0) {
            // A bare --web means every name in browserNames. The matches are added to the list,
            // which is not cleared first, so --web=chromium --web=firefox measures both, unlike
            // --kind, where the last one replaces the others.
            const std::string name = arg == "--web" ? "all" : arg.substr(6);
            for (const char *browser : browserNames)
                if (name == "all" || name == browser)
                    options.browsers.push_back(launcherNamed(browser));
            if (options.browsers.empty()) {
                std::fprintf(stderr, "no browser named %s; the browsers:", name.c_str());
                for (const char *browser : browserNames)
                    std::fprintf(stderr, " %s", browser);
                std::fprintf(stderr, " all\n");
                return false;
            }
        } else if (arg.rfind("--kind=", 0) == 0) {
            const std::string name = arg.substr(7);
            // Drops the default Xvfb, or the kinds of an earlier --kind, so that only what this
            // flag names is measured. The list is then empty exactly when the name matched no
            // benchmarked kind.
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
        } else if (arg.rfind("--picture=", 0) == 0) {
            options.picture = arg.substr(10);
        } else if (arg == "--handlers-only") {
            options.handlersOnly = true;
        } else {
            // An unknown flag is no error here but is left to Google Benchmark. The pointer from
            // argv is kept rather than one into `arg`, which is destroyed at the end of each pass.
            options.rest.push_back(argv[i]);
        }
    }
    // A browser's start takes seconds and its frame waits for the next of
    // its 60 a second: fewer rounds and motions keep the web's run to
    // minutes, and still decide its ratios, which lie far from 1 or near it.
    if (!options.browsers.empty()) {
        // Decided after the loop, so that the flags may come in any order: --motions=300 --web and
        // --web --motions=300 both run 15 rounds of 300 motions.
        if (!options.roundsGiven)
            options.plan.rounds = 15;
        if (!options.motionsGiven)
            options.plan.motions = 100;
        // Every browser shows a frame on a clock of 60 a second.
        options.plan.framePeriodMs = 1000.0 / 60;
    }
    return true;
}

} // namespace

namespace {

// The verdict column's width, as the last header made it.
int verdictWidth = 8;

} // namespace

// Must come before the rows of its table, because it stores the verdict column's width that
// figureRow and plainRow then pad to.
void header(const char *first, int verdicts)
{
    verdictWidth = verdicts;
    std::printf("| %-13s | %-34s | %9s | %9s | %-4s | %-5s | %-13s | %-10s | %-*s |\n", first,
                "Figure", "Viewer", "Floor", "Unit", "Ratio", "95% interval", "Target",
                verdictWidth, "Verdict");
    // Each run of dashes is two longer than its column's width, for the space on either side of a
    // cell: the first column's 13 characters need 15 dashes.
    std::printf("|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n", std::string(15, '-').c_str(),
                std::string(36, '-').c_str(), std::string(11, '-').c_str(),
                std::string(11, '-').c_str(), std::string(6, '-').c_str(),
                std::string(7, '-').c_str(), std::string(15, '-').c_str(),
                std::string(12, '-').c_str(), std::string(verdictWidth + 2, '-').c_str());
}

void figureRow(const char *kind, const char *figure, double viewer, double floor, const char *unit,
               const PairedRatio &paired, double target, const std::string &said)
{
    // A NaN target means the figure has none, and its cell stays an empty string. With one, 1.05
    // reads "<= 1.05".
    char targetText[16] = "", intervalText[24];
    if (!std::isnan(target))
        std::snprintf(targetText, sizeof targetText, "<= %.2f", target);
    std::snprintf(intervalText, sizeof intervalText, "%.2f-%.2f", paired.interval.low,
                  paired.interval.high);
    std::printf("| %-13s | %-34s | %9.2f | %9.2f | %-4s | %5.2f | %-13s | %-10s | %-*s |\n", kind,
                figure, viewer, floor, unit, paired.ratio, intervalText, targetText, verdictWidth,
                said.c_str());
}

// The viewer's and floor's columns show the statistic over all samples, while a paired ratio is
// the median of the rounds' own ratios, so it need not be the quotient of the two columns. With
// one value a round, viewer 12, 20, 33 against floor 10, 25, 30 shows 20 and 25, yet the ratios
// 1.2, 0.8 and 1.1 give 1.10.
void ratioRow(const char *kind, const char *figure, const std::vector<double> &viewer,
              const std::vector<double> &floor, size_t rounds, const char *unit, double target,
              const std::function<double(std::vector<double>)> &statistic)
{
    // No rounds: the samples were not taken side by side.
    const PairedRatio paired = rounds ? pairedRatio(viewer, floor, rounds, statistic)
                                      : unpairedRatio(viewer, floor, statistic);
    // The verdict is drawn from the interval, not from the printed ratio: a ratio of 1.03 with an
    // interval of 0.98-1.08 is "unclear" against 1.05.
    figureRow(kind, figure, statistic(viewer), statistic(floor), unit, paired, target,
              std::isnan(target) ? "" : verdict(paired.interval, target));
}

// For figures with an absolute target, where the floor is shown only for comparison. The ratio and
// interval cells stay blank, and the caller decides `meets`, since `target` is just text to print.
void plainRow(const char *kind, const char *figure, double viewer, double floor, const char *unit,
              const char *target, bool meets)
{
    // NaN is tested before `meets`, because a comparison such as NaN == 0 is false and a figure
    // that could not be read would otherwise be printed as "misses".
    std::printf("| %-13s | %-34s | %9.2f | %9.2f | %-4s | %5s | %-13s | %-10s | %-*s |\n", kind,
                figure, viewer, floor, unit, "", "", target, verdictWidth,
                std::isnan(viewer) ? "-" : meets ? "meets" : "misses");
}

namespace {

// `v` is the viewer's figures and `f` the floor's. The paired rows need the same number of values
// from every round in both, since pairedRatio splits them into `rounds` equal runs.
void kindRows(DisplayKind kind, const Figures &v, const Figures &f, size_t rounds)
{
    const char *name = kindName(kind);
    ratioRow(name, "1. Time to first frame", v.firstFrameMs, f.firstFrameMs, rounds, "ms", 1.05);
    ratioRow(name, "2. Peak resident memory (VmHWM)", v.peakMiB, f.peakMiB, rounds, "MiB", 1.05);
    // The largest value over the rounds, not the median, so a single round with any CPU time
    // misses the target. The target is absolute because an idle floor at 0 ms would leave nothing
    // to divide by.
    plainRow(name, "3. CPU time over idle, largest", largest(v.idleCpuMs), largest(f.idleCpuMs),
             "ms", "0 ms", largest(v.idleCpuMs) == 0);
    ratioRow(name, "4. First motion after start-up", v.firstMotionMs, f.firstMotionMs, rounds,
             "ms", 1.10);
    ratioRow(name, "4. Input to picture, median", v.latencyMs, f.latencyMs, rounds, "ms", 1.10);
    // The same samples as the row above under another statistic. With the default 500 motions a
    // round, a round's 99th percentile rests on about its five slowest, which is why it needs many
    // rounds to settle.
    ratioRow(name, "4. Input to picture, 99th pct", v.latencyMs, f.latencyMs, rounds, "ms", 1.10,
             [](std::vector<double> values) { return percentile(std::move(values), 0.99); });
    ratioRow(name, "5. Flood: drain time", v.drainMs, f.drainMs, rounds, "ms", 1.20);
    // The limit is fixed while the flood's length is not: against the default 20,000 motions it
    // means under one frame per 100 motions, against quick mode's 5,000 under one per 25.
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

std::string when()
{
    char text[64];
    const std::time_t now = std::time(nullptr);
    // The text takes 20 characters and a terminator, well within the buffer, which matters because
    // strftime leaves the contents unspecified when they do not fit.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    return text;
}

// Each of `targets` measured in turn, `measure` filling one target's
// figures; false, once said why, where one could not be.
template <typename Result, typename Target, typename Measure>
bool measureEach(const std::vector<Target> &targets, Measure measure,
                 std::vector<std::vector<Result>> &results)
{
    // Each target adds exactly one entry or ends the run, so on success results[i] belongs to
    // targets[i], and the callers index both lists together. After a failure they return before
    // printing any table, dropping what earlier targets gave.
    for (const Target &target : targets) {
        std::vector<Result> figures;
        std::string failure;
        if (!measure(target, figures, failure)) {
            std::fprintf(stderr, "The benchmark stopped: %s\n", failure.c_str());
            return false;
        }
        results.push_back(std::move(figures));
    }
    return true;
}

// The table's first line: what was measured, when, on how many cores.
void title(const char *what, bool quick)
{
    std::printf("%s, %s, %ld cores%s.\n", what, when().c_str(), sysconf(_SC_NPROCESSORS_ONLN),
                quick ? "; QUICK MODE: few samples, the figures are rough" : "");
}

// The viewer's page against the floor page, in each browser chosen.
int benchWeb(const Options &options)
{
    const std::string viewerPage = ORVEX_WEB_PAGE, floorPage = ORVEX_WEB_FLOOR_PAGE;
    // Both paths are fixed when the program is built, and an empty one means that no page was
    // configured. This exits with 2, like a bad flag, while a measurement that fails exits with 1.
    if (viewerPage.empty()) {
        std::fprintf(stderr, "No page to measure: configure the dev build with "
                             "-DORVEX_WEB_PAGE=$PWD/build/web/orvex.html (scripts/bench --web "
                             "does).\n");
        return 2;
    }
    // The order matters: results[b][0] is read as the viewer's page and results[b][1] as the
    // floor's, here and in startPicture.
    const std::vector<Subject> pages = {{"viewer's page", viewerPage, {}},
                                        {"floor page", floorPage, {}}};
    std::vector<std::vector<WebFigures>> results;
    const auto measure = [&](const Launcher *browser, std::vector<WebFigures> &figures,
                             std::string &failure) {
        return measureWebPages(*browser, pages, options.plan, figures, failure);
    };
    if (!measureEach(options.browsers, measure, results))
        return 1;
    const Plan &plan = options.plan;
    title("The viewer's page against the floor page", options.quick);
    // With the web's defaults this reports 15 x 100 = 1500 timed motions for each page, and a
    // frame of 1000 / 60, printed as 16.7 ms.
    std::printf("Each browser: %d rounds, the order of the two pages alternating, each page in "
                "a browser of its own on an Xvfb of its own; latency on %d timed motions each "
                "(%d a round, after %d untimed, each sent after a wait that the round spreads "
                "over one %.1f ms frame); idle over %d s.\n",
                plan.rounds, plan.rounds * plan.motions, plan.motions, plan.warmUp,
                plan.framePeriodMs, plan.idleSeconds);
    std::printf("Ratios: the median of the rounds' own viewer/floor ratios, both pages "
                "measured in the same round; 95%% intervals by resampling the rounds 1,000 "
                "times. The page is at the floor where the whole interval is within 5%% of the "
                "floor page's, behind where it is wholly beyond, and unclear where it "
                "straddles; a first frame not at the floor names the step that holds it, the "
                "one furthest behind the floor's of those wholly behind it.\n\n");
    // Wider than the usual 8, because a verdict here may also name the step that holds the first
    // frame back.
    header("Browser", 28);
    for (size_t b = 0; b < options.browsers.size(); ++b)
        webRows(options.browsers[b]->name, results[b][0], results[b][1],
                static_cast<size_t>(plan.rounds));
    std::printf("\nWhere the time to the first frame went, from the pages' own marks "
                "(web/orvex.html, web/floor.html): from the browser's start to the navigation, "
                "then the steps that add up to the navigation's time to the first frame, the "
                "last read on the X server. Each page's median, and the median of the rounds' "
                "own differences with its interval; the step that holds the page behind, if "
                "any:\n\n");
    std::vector<const char *> browsers;
    for (size_t b = 0; b < options.browsers.size(); ++b) {
        browsers.push_back(options.browsers[b]->name);
        // Only the first browser's call prints the header, so that all browsers' steps share one
        // table.
        startRows(options.browsers[b]->name, results[b][0], results[b][1],
                  static_cast<size_t>(plan.rounds), b == 0);
    }
    std::printf("\n");
    bytesRows(viewerPage, floorPage);
    std::string failure;
    // The tables are already printed by now, so a picture that cannot be drawn is only reported
    // and the run still ends with 0.
    if (startPicture(browsers, results, plan.rounds, options.picture, failure))
        std::printf("\nThe steps of the first frame, drawn: %s\n", options.picture.c_str());
    else
        std::printf("\nNo picture of the steps: %s\n", failure.c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parse(argc, argv, options))
        return 2;
    // The web bench returns before the handlers are timed, so flags collected in `rest` play no
    // part in it.
    if (!options.browsers.empty())
        return benchWeb(options);
    int restCount = static_cast<int>(options.rest.size());
    // The handlers are timed before any display is measured, and their figures are kept for the
    // last two rows of the table.
    const auto handlers = measureHandlers(restCount, options.rest.data());
    if (options.handlersOnly) {
        // A Google Benchmark filter can leave barePrintf out. `bare` is then NaN, and the ratios
        // print as not a number while the times still show. When it was run, its own line reads
        // 1.00 x.
        const auto bareTimes = handlers.find("barePrintf");
        const double bare = bareTimes == handlers.end() ? NAN : median(bareTimes->second);
        for (const auto &[name, ns] : handlers)
            std::printf("%-14s %8.2f ns, %.2f x bare printf\n", name.c_str(), median(ns),
                        median(ns) / bare);
        return 0;
    }

    // The viewer comes first, as kindRows is handed results[k][0] as the viewer's. GLUT_FPS is set
    // for the flood alone, where the frames are counted from the report it turns on, so the
    // start-up, idle and latency figures are taken without it.
    const std::vector<Subject> subjects = {{"viewer", viewerBinary(), {"GLUT_FPS=1"}},
                                           {"floor", ORVEX_FLOOR_BINARY, {}}};
    std::vector<std::vector<Figures>> results;
    const auto measure = [&](DisplayKind kind, std::vector<Figures> &figures,
                             std::string &failure) {
        return measureOnDisplay(kind, subjects, options.plan, figures, failure);
    };
    if (!measureEach(options.kinds, measure, results))
        return 1;

    const Plan &plan = options.plan;
    title("Viewer against the toolkit-free floor", options.quick);
    std::printf("Each kind: %d rounds, the order of the two alternating; latency on %d timed "
                "motions each (%d a round, after %d untimed); a flood of %d motions a round.\n",
                plan.rounds, plan.rounds * plan.motions, plan.motions, plan.warmUp,
                plan.floodMotions);
    std::printf("Ratios: the median of the rounds' own viewer/floor ratios, both programs "
                "measured in the same round; 95%% intervals by resampling the rounds 1,000 "
                "times. A verdict is \"unclear\" when the interval straddles the target.\n\n");
    header("Kind");
    for (size_t k = 0; k < options.kinds.size(); ++k)
        kindRows(options.kinds[k], results[k][0], results[k][1],
                 static_cast<size_t>(plan.rounds));
    // Google Benchmark shuffles the repetitions of all three together
    // (measureHandlers): no two ran side by side, so they are not paired.
    const std::vector<double> none;
    // Returns a reference, hence `none` outside the lambda: a local empty vector would be gone on
    // return. A benchmark that was filtered out thus counts as having no samples, and its median
    // is NaN.
    const auto timed = [&](const char *name) -> const std::vector<double> & {
        const auto found = handlers.find(name);
        return found == handlers.end() ? none : found->second;
    };
    // Passing 0 rounds makes ratioRow use unpairedRatio, which resamples each sample on its own.
    ratioRow("-", "6. onMouseDrag vs bare printf", timed("dragHandler"), timed("barePrintf"), 0,
             "ns", 1.5);
    ratioRow("-", "6. onMouseButton vs bare printf", timed("buttonHandler"), timed("barePrintf"),
             0, "ns", 1.5);
    std::printf("\nFlood frames are counted from the library's GLUT_FPS report and the floor's "
                "own count. Every figure is read from the X server the program draws on; over "
                "VNC, that is Xvnc's framebuffer, not the picture a remote viewer receives.\n");
    // Printed only for the kinds whose row in the table says "left out", by the same windowManager
    // test as in kindRows.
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
