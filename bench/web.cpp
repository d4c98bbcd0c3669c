// The viewer's page and the floor page (web/floor.html) in one browser,
// each in a browser of its own on its own Xvfb: time to the first frame,
// from the browser's start and from the navigation, and where it went; the
// memory of the browser's processes; frames and CPU time while idle; input
// to picture during a left drag.

#include <unistd.h>

#include <algorithm>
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

// Every process of the start, each with its CPU time so far.
std::map<pid_t, double> cpuOfEach(const Viewer &page)
{
    std::map<pid_t, double> each;
    for (pid_t pid : page.processes())
        each[pid] = cpuMilliseconds(pid);
    return each;
}

// The CPU time the start's processes used since `before`: those begun
// since counted whole, those ended since not at all.
double cpuSince(const Viewer &page, const std::map<pid_t, double> &before)
{
    double used = 0;
    for (const auto &[pid, now] : cpuOfEach(page)) {
        const auto then = before.find(pid);
        // A process gone between the listing and the reading.
        if (std::isnan(now))
            continue;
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

// Starts the page and records its time to the first frame, where the time
// went, and its memory.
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
    figures.pssMiB.push_back(pssMiB(*run.program));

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

    std::vector<DragTimes> times;
    for (auto &each : figures)
        times.push_back({each.firstMotionMs, each.latencyMs});
    return timeDrags(runs, pages, order, plan, times, failure);
}

// A step of the start: each page's median, and the median of the rounds'
// own differences, viewer's page less floor page, with its 95% interval.
void stepRow(const char *browser, const char *step, const std::vector<double> &viewer,
             const std::vector<double> &floor, size_t rounds)
{
    const PairedDifference paired = pairedDifference(viewer, floor, rounds, median);
    char intervalText[32];
    std::snprintf(intervalText, sizeof intervalText, "%.1f to %.1f", paired.interval.low,
                  paired.interval.high);
    std::printf("| %-13s | %-34s | %9.1f | %9.1f | %10.1f | %-17s |\n", browser, step,
                median(viewer), median(floor), paired.difference, intervalText);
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

void webRows(const char *browser, const WebFigures &v, const WebFigures &f, size_t rounds)
{
    // The native viewer's targets (bench.cpp), the page held to the same.
    ratioRow(browser, "1. Navigation to first frame", v.navigationMs, f.navigationMs, rounds,
             "ms", 1.05);
    ratioRow(browser, "1. Browser start to first frame", v.startMs, f.startMs, rounds, "ms",
             1.05);
    ratioRow(browser, "2. Memory, processes' Pss summed", v.pssMiB, f.pssMiB, rounds, "MiB",
             1.05);
    plainRow(browser, "3. Frames over idle, largest", largest(v.idleFrames),
             largest(f.idleFrames), "", "0", largest(v.idleFrames) == 0);
    ratioRow(browser, "3. CPU time over idle, median", v.idleCpuMs, f.idleCpuMs, rounds, "ms",
             NAN);
    ratioRow(browser, "4. First motion after start-up", v.firstMotionMs, f.firstMotionMs,
             rounds, "ms", 1.10);
    ratioRow(browser, "4. Input to picture, median", v.latencyMs, f.latencyMs, rounds, "ms",
             1.10);
    ratioRow(browser, "4. Input to picture, 99th pct", v.latencyMs, f.latencyMs, rounds, "ms",
             1.10, [](std::vector<double> values) { return percentile(std::move(values), 0.99); });
}

void startRows(const char *browser, const WebFigures &v, const WebFigures &f, size_t rounds,
               bool header)
{
    if (header)
        std::printf("| %-13s | %-34s | %9s | %9s | %10s | %-17s |\n|%s|%s|%s|%s|%s|%s|\n",
                    "Browser", "Step of the start, ms", "Viewer", "Floor", "Difference",
                    "95% interval", std::string(15, '-').c_str(), std::string(36, '-').c_str(),
                    std::string(11, '-').c_str(), std::string(11, '-').c_str(),
                    std::string(12, '-').c_str(), std::string(19, '-').c_str());
    stepRow(browser, "a. Fetching the page", v.pageMs, f.pageMs, rounds);
    stepRow(browser, "b. Then the code it loads", v.codeMs, f.codeMs, rounds);
    stepRow(browser, "c. Compiling it, to ready", v.compileMs, f.compileMs, rounds);
    stepRow(browser, "d. Start-up, to frame asked", v.startUpMs, f.startUpMs, rounds);
    stepRow(browser, "e. First draw, asked to drawn", v.drawMs, f.drawMs, rounds);
    stepRow(browser, "f. Drawn to on the screen", v.toScreenMs, f.toScreenMs, rounds);
    stepRow(browser, "Navigation to first frame", v.navigationMs, f.navigationMs, rounds);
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

} // namespace

void bytesRows(const std::string &viewerPage, const std::string &floorPage)
{
    const TempDir scratch;
    std::filesystem::path script = viewerPage;
    script.replace_extension(".js");
    const auto html = bytesOf(viewerPage, scratch), js = bytesOf(script, scratch),
               floor = bytesOf(floorPage, scratch);
    std::printf("| %-26s | %10s | %10s |\n|%s|%s|%s|\n", "Page's files", "Bytes", "gzip -9",
                std::string(28, '-').c_str(), std::string(12, '-').c_str(),
                std::string(12, '-').c_str());
    const auto row = [](const std::string &name, double plain, double packed) {
        std::printf("| %-26s | %10.0f | %10.0f |\n", name.c_str(), plain, packed);
    };
    row("viewer: orvex.html", html.first, html.second);
    row("viewer: orvex.js", js.first, js.second);
    row("viewer: both", html.first + js.first, html.second + js.second);
    row("floor: floor.html", floor.first, floor.second);
    std::printf("| %-26s | %10.1f | %10.1f |\n", "viewer / floor", (html.first + js.first) / floor.first,
                (html.second + js.second) / floor.second);
}
