// The viewer's page and the floor page (web/floor.html) in one browser,
// each in a browser of its own on its own Xvfb: time to the first frame,
// from the browser's start and from the navigation, and where it went; the
// memory of the browser's processes; frames and CPU time while idle; input
// to picture during a left drag.

#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <thread>

#include "bench.h"

using namespace harness;

namespace {

// Every thread of every process of the start, each with its CPU time so
// far in milliseconds, to the nanosecond its scheduler counts (schedstat),
// where a process's own figures count in ticks of 10 ms: a browser idle
// for seconds uses only a few of those.
std::map<pid_t, double> cpuOfEach(const Viewer &page)
{
    std::map<pid_t, double> each;
    for (pid_t pid : page.processes()) {
        std::error_code error;
        const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
        for (const auto &task : std::filesystem::directory_iterator(tasks, error)) {
            std::ifstream stat(task.path() / "schedstat");
            double nanoseconds = 0;
            if (stat >> nanoseconds)
                each[std::stoi(task.path().filename().string())] = nanoseconds / 1e6;
        }
    }
    return each;
}

// The CPU time the start's threads used since `before`: those begun since
// counted whole, those ended since not at all.
double cpuSince(const Viewer &page, const std::map<pid_t, double> &before)
{
    double used = 0;
    for (const auto &[tid, now] : cpuOfEach(page)) {
        const auto then = before.find(tid);
        used += now - (then == before.end() ? 0 : then->second);
    }
    return used;
}

// The proportional set size of the start's processes, summed, in MiB: each
// page the processes share counted once among them, where their resident
// sizes would count it in each.
double pssMiB(const Viewer &page)
{
    double kib = 0;
    for (pid_t pid : page.processes()) {
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        for (std::string line; std::getline(rollup, line);)
            if (line.rfind("Pss:", 0) == 0)
                kib += std::stod(line.substr(4));
    }
    return kib == 0 ? NAN : kib / 1024;
}

// The page's marks of its start, as its console.info line gives them:
// "start origin=EPOCH_MS page=MS fetched=MS ready=MS asked=MS begun=MS
// drawn=MS", each but the origin in milliseconds from the navigation.
std::map<std::string, double> startMarks(const std::string &notes)
{
    std::map<std::string, double> marks;
    const auto line = notes.find("start origin=");
    if (line == std::string::npos)
        return marks;
    static const std::regex mark(" ([a-z]+)=([-0-9.e+]+)");
    const std::string text = notes.substr(line + 5, notes.find('\n', line) - line - 5);
    for (std::sregex_iterator it(text.begin(), text.end(), mark), end; it != end; ++it)
        marks[(*it)[1].str()] = std::stod((*it)[2].str());
    return marks;
}

// Starts the page and records its time to the first frame and where the
// time went.
bool start(const Launcher &browser, const Subject &page, BenchRun &run, WebFigures &figures,
           std::string &failure)
{
    const auto begun = Clock::now();
    ViewerOptions options{{}, {}, page.binary};
    options.launcher = &browser;
    run.program = std::make_unique<Viewer>(*run.server, options);
    if (!run.program->waitFirstFrame())
        return failure = "showed no first frame", false;
    // The moment on the clock the page's origin is read on.
    const double shownEpochMs =
        std::chrono::duration<double, std::milli>(
            (std::chrono::system_clock::now() - (Clock::now() - run.program->firstFrameAt()))
                .time_since_epoch())
            .count();
    figures.startMs.push_back(
        std::chrono::duration<double, std::milli>(run.program->firstFrameAt() - begun).count());

    std::map<std::string, double> marks;
    waitUntil([&] { return !(marks = startMarks(run.program->notes())).empty(); },
              run.program->startBound());
    for (const char *name : {"origin", "page", "fetched", "ready", "asked", "begun", "drawn"})
        if (!marks.count(name))
            return failure = std::string("told no mark \"") + name +
                             "\" of its start; it said: " + run.program->notes(),
                   false;
    const double navigation = shownEpochMs - marks["origin"];
    figures.navigationMs.push_back(navigation);
    figures.pageMs.push_back(marks["page"]);
    figures.codeMs.push_back(marks["fetched"] - marks["page"]);
    figures.compileMs.push_back(marks["ready"] - marks["fetched"]);
    figures.startUpMs.push_back(marks["asked"] - marks["ready"]);
    figures.drawMs.push_back(marks["drawn"] - marks["asked"]);
    figures.toScreenMs.push_back(navigation - marks["drawn"]);
    figures.browserMs.push_back(figures.startMs.back() - navigation);
    return true;
}

// One round: both pages started, left idle, and timed motion by motion,
// in `order`, so that neither always goes first.
bool round(const Launcher &browser, const std::vector<Subject> &pages, const Plan &plan,
           const std::vector<size_t> &order, std::vector<WebFigures> &figures,
           std::string &failure)
{
    std::vector<BenchRun> runs;
    for (size_t s = 0; s < pages.size(); ++s)
        runs.emplace_back(DisplayKind::Xvfb);
    // Each page left idle right after its own first frame: a browser goes
    // on working for seconds after its start, so that a page left idle
    // later than the other would be favoured.
    for (size_t s : order) {
        if (!start(browser, pages[s], runs[s], figures[s], failure))
            return failure = pages[s].name + " " + failure, false;
        Frames frames(*runs[s].server, runs[s].program->window());
        frames.mark();
        const auto busyBefore = cpuOfEach(*runs[s].program);
        std::this_thread::sleep_for(std::chrono::seconds(plan.idleSeconds));
        figures[s].idleFrames.push_back(frames.sinceMark());
        figures[s].idleCpuMs.push_back(cpuSince(*runs[s].program, busyBefore));
    }
    // Both browsers' memory at one moment, once both have started: a
    // proportional set size divides each page of a library among every
    // process that maps it, the other browser's too, so that a browser
    // read before the other had started counted a third more than one
    // read after, and the order, which alternates, decided the ratio.
    for (size_t s : order)
        figures[s].pssMiB.push_back(pssMiB(*runs[s].program));

    std::vector<DragTimes> times;
    for (auto &each : figures)
        times.push_back({each.firstMotionMs, each.latencyMs});
    return timeDrags(runs, pages, order, plan, times, failure);
}

} // namespace

bool measureWebPages(const Launcher &browser, const std::vector<Subject> &pages, const Plan &plan,
                     std::vector<WebFigures> &figures, std::string &failure)
{
    figures.assign(pages.size(), WebFigures{});
    return inRounds(
        browser.name, pages.size(), plan,
        [&](const std::vector<size_t> &order, std::string &failed) {
            return round(browser, pages, plan, order, figures, failed);
        },
        failure);
}

namespace {

// The steps of a page's start, in order, each with its figures: the
// browser's own start to the navigation, then the page's own marks
// (web/orvex.html, web/floor.html), which add up to the navigation's time
// to the first frame.
struct Step {
    const char *name, *word; // in the table; in a verdict
    std::vector<double> WebFigures::*figures;
};
const Step steps[] = {
    {"0. The browser's start, to navigation", "the browser's start", &WebFigures::browserMs},
    {"a. Fetching the page", "fetch", &WebFigures::pageMs},
    {"b. Then the code it loads", "code fetch", &WebFigures::codeMs},
    {"c. Compiling it, to ready", "compile", &WebFigures::compileMs},
    {"d. Start-up, to frame asked", "start-up", &WebFigures::startUpMs},
    {"e. First draw, asked to drawn", "first draw", &WebFigures::drawMs},
    {"f. Drawn to on the screen", "shown", &WebFigures::toScreenMs},
};

// The page's target against the floor's, for every figure but its bytes.
constexpr double target = 1.05;

// The step that holds the page behind the floor, of the steps from
// `first` on: the one with the largest difference whose interval lies
// wholly above none; nullptr where none does.
const Step *holdingStep(const WebFigures &v, const WebFigures &f, size_t rounds, size_t first)
{
    const Step *holding = nullptr;
    double most = 0;
    for (size_t s = first; s < std::size(steps); ++s) {
        const PairedDifference paired =
            pairedDifference(v.*steps[s].figures, f.*steps[s].figures, rounds, median);
        if (paired.interval.low > 0 && paired.difference > most) {
            most = paired.difference;
            holding = &steps[s];
        }
    }
    return holding;
}

// A figure of the first frame: its verdict, and where it is not at the
// floor, the step that holds it, if one does.
void startRow(const char *browser, const char *figure, const std::vector<double> WebFigures::*of,
              const WebFigures &v, const WebFigures &f, size_t rounds, size_t firstStep)
{
    const PairedRatio paired = pairedRatio(v.*of, f.*of, rounds, median);
    std::string said = atTheFloor(paired.interval, target);
    if (said != "at the floor" && said != "-") {
        const Step *holding = holdingStep(v, f, rounds, firstStep);
        said += holding ? std::string(", in ") + holding->word : ", in no one step";
    }
    figureRow(browser, figure, median(v.*of), median(f.*of), "ms", paired, target, said);
}

void pageRow(const char *browser, const char *figure, const std::vector<double> &viewer,
             const std::vector<double> &floor, size_t rounds, const char *unit,
             const std::function<double(std::vector<double>)> &statistic = median)
{
    const PairedRatio paired = pairedRatio(viewer, floor, rounds, statistic);
    figureRow(browser, figure, statistic(viewer), statistic(floor), unit, paired, target,
              atTheFloor(paired.interval, target));
}

} // namespace

void webRows(const char *browser, const WebFigures &v, const WebFigures &f, size_t rounds)
{
    startRow(browser, "1. Navigation to first frame", &WebFigures::navigationMs, v, f, rounds, 1);
    startRow(browser, "1. Browser start to first frame", &WebFigures::startMs, v, f, rounds, 0);
    pageRow(browser, "2. Memory, both running, Pss sum", v.pssMiB, f.pssMiB, rounds, "MiB");
    // Counts, where a round in which both pages drew alike is a ratio of 1.
    const PairedRatio frames = pairedCountRatio(v.idleFrames, f.idleFrames, rounds, median);
    figureRow(browser, "3. Frames over idle, median", median(v.idleFrames), median(f.idleFrames),
              "", frames, target, atTheFloor(frames.interval, target));
    pageRow(browser, "3. CPU time over idle, median", v.idleCpuMs, f.idleCpuMs, rounds, "ms");
    pageRow(browser, "4. First motion after start-up", v.firstMotionMs, f.firstMotionMs, rounds,
            "ms");
    pageRow(browser, "4. Input to picture, median", v.latencyMs, f.latencyMs, rounds, "ms");
    pageRow(browser, "4. Input to picture, 99th pct", v.latencyMs, f.latencyMs, rounds, "ms",
            [](std::vector<double> values) { return percentile(std::move(values), 0.99); });
}

void startRows(const char *browser, const WebFigures &v, const WebFigures &f, size_t rounds,
               bool header)
{
    if (header)
        std::printf("| %-13s | %-38s | %9s | %9s | %10s | %-17s | %-8s |\n"
                    "|%s|%s|%s|%s|%s|%s|%s|\n",
                    "Browser", "Step of the start, ms", "Viewer", "Floor", "Difference",
                    "95% interval", "Holds it", std::string(15, '-').c_str(),
                    std::string(40, '-').c_str(), std::string(11, '-').c_str(),
                    std::string(11, '-').c_str(), std::string(12, '-').c_str(),
                    std::string(19, '-').c_str(), std::string(10, '-').c_str());
    const Step *holding = holdingStep(v, f, rounds, 1);
    const auto row = [&](const char *name, const std::vector<double> &viewer,
                         const std::vector<double> &floor, bool holds) {
        const PairedDifference paired = pairedDifference(viewer, floor, rounds, median);
        char intervalText[32];
        std::snprintf(intervalText, sizeof intervalText, "%.1f to %.1f", paired.interval.low,
                      paired.interval.high);
        std::printf("| %-13s | %-38s | %9.1f | %9.1f | %10.1f | %-17s | %-8s |\n", browser, name,
                    median(viewer), median(floor), paired.difference, intervalText,
                    holds ? "yes" : "");
    };
    for (const Step &step : steps)
        row(step.name, v.*step.figures, f.*step.figures, &step == holding);
    row("Navigation to first frame", v.navigationMs, f.navigationMs, false);
}

namespace {

// A file's bytes as they are, and as gzip -9 makes them: what a server
// sends, plainly or compressed.
std::pair<double, double> bytesOf(const std::filesystem::path &file, const TempDir &scratch)
{
    const std::filesystem::path packed = scratch.path() / (file.filename().string() + ".gz");
    Child gzip({"gzip", "-9", "-c", file.string()}, {}, packed.string(),
               (scratch.path() / "gzip.err").string());
    const ExitStatus status = gzip.wait(milliseconds(30000));
    const double plain = static_cast<double>(std::filesystem::file_size(file));
    if (!status.exited || status.code != 0)
        return {plain, NAN};
    return {plain, static_cast<double>(std::filesystem::file_size(packed))};
}

// A page's own files: the page, and each script it loads from beside it.
std::vector<std::filesystem::path> filesOf(const std::filesystem::path &page)
{
    std::vector<std::filesystem::path> files = {page};
    const std::string text = readFile(page);
    static const std::regex script("<script[^>]* src=\"([^\"]+)\"");
    for (std::sregex_iterator it(text.begin(), text.end(), script), end; it != end; ++it)
        files.push_back(page.parent_path() / (*it)[1].str());
    return files;
}

} // namespace

void bytesRows(const std::string &viewerPage, const std::string &floorPage)
{
    // At most twice the floor's, plainly and gzipped.
    constexpr double bytesTarget = 2.0;
    const TempDir scratch;
    std::printf("| %-26s | %10s | %10s |\n|%s|%s|%s|\n", "Page's files", "Bytes", "gzip -9",
                std::string(28, '-').c_str(), std::string(12, '-').c_str(),
                std::string(12, '-').c_str());
    std::pair<double, double> sums[2] = {};
    const std::string pages[2] = {viewerPage, floorPage};
    for (int p = 0; p < 2; ++p)
        for (const std::filesystem::path &file : filesOf(pages[p])) {
            const auto bytes = bytesOf(file, scratch);
            std::printf("| %-26s | %10.0f | %10.0f |\n",
                        ((p == 0 ? "viewer: " : "floor: ") + file.filename().string()).c_str(),
                        bytes.first, bytes.second);
            sums[p].first += bytes.first;
            sums[p].second += bytes.second;
        }
    const double plain = sums[0].first / sums[1].first, packed = sums[0].second / sums[1].second;
    std::printf("| %-26s | %10.2f | %10.2f |\n", "viewer / floor", plain, packed);
    std::printf("| %-26s | %10s | %10s |\n", "at most twice the floor's",
                plain <= bytesTarget ? "meets" : "misses", packed <= bytesTarget ? "meets" : "misses");
}

bool startPicture(const std::vector<const char *> &browsers,
                  const std::vector<std::vector<WebFigures>> &results, int rounds,
                  const std::string &picture, std::string &failure)
{
    const TempDir scratch;
    // Each page's bar: the median of each step of its start, from the
    // navigation on, which add up to about its time to the first frame.
    const std::filesystem::path data = scratch.path() / "steps.dat";
    std::ofstream table(data);
    table << "page";
    for (size_t s = 1; s < std::size(steps); ++s)
        table << " \"" << steps[s].name << "\"";
    table << "\n";
    for (size_t b = 0; b < browsers.size(); ++b)
        for (size_t p = 0; p < 2; ++p) {
            table << "\"" << browsers[b] << (p == 0 ? "\\nviewer's page\"" : "\\nfloor page\"");
            for (size_t s = 1; s < std::size(steps); ++s)
                table << " " << median(results[b][p].*steps[s].figures);
            table << "\n";
        }
    table.close();
    const std::filesystem::path script = scratch.path() / "steps.gp";
    std::ofstream(script)
        << "set terminal pngcairo size 900,420 font 'DejaVu Sans,10'\n"
        << "set output '" << picture << "'\n"
        << "set title \"From the navigation to the first frame on the screen: each step's "
           "median over "
        << rounds << " rounds\"\n"
        << "set ylabel 'ms'\n"
        << "set style data histograms\n"
        << "set style histogram rowstacked\n"
        << "set style fill solid 0.85 border -1\n"
        << "set boxwidth 0.6\n"
        << "set bmargin 5\n"
        << "colours = '#7b3294 #c2a5cf #1b9e77 #f1a340 #d95f02 #2166ac'\n"
        << "set key outside right top vertical\n"
        << "set grid ytics\n"
        << "set yrange [0:*]\n"
        << "plot for [i=2:" << std::size(steps) << "] '" << data.string()
        << "' using i:xtic(1) title columnheader(i) linecolor rgb word(colours, i - 1)\n";
    Child gnuplot({"gnuplot", script.string()}, {}, (scratch.path() / "gnuplot.out").string(),
                  (scratch.path() / "gnuplot.err").string());
    const ExitStatus status = gnuplot.wait(milliseconds(60000));
    if (!status.exited || status.code != 0)
        return failure = "gnuplot (Debian's gnuplot-nox) drew no picture: " +
                         readFile(scratch.path() / "gnuplot.err"),
               false;
    return true;
}
