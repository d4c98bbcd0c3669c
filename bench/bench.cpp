// Measures the viewer against the toolkit-free floor on this machine, the two
// interleaved in the same run, and prints one table of figures and ratios.
// Nothing here passes or fails: the targets are shown beside the figures.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "glut_double.h"
#include "harness.h"
#include "input/mouse.h"
#include "scene/view_state.h"

using namespace harness;

namespace {

// ---- Handler cost, with standard output going to /dev/null -------------

const char *const statusFormat = "mouse x: %d, y:%d left: %s, right:%s, middle:%s\n";

void dragHandler(benchmark::State &state)
{
    view.leftDown = true;
    int x = 100;
    for (auto _ : state)
        onMouseDrag(x ^= 1, 240);
    view.leftDown = false;
}
BENCHMARK(dragHandler)->Repetitions(7)->ReportAggregatesOnly(true);

void buttonHandler(benchmark::State &state)
{
    int pressed = 0;
    for (auto _ : state)
        onMouseButton(0, pressed ^= 1, 100, 240);
}
BENCHMARK(buttonHandler)->Repetitions(7)->ReportAggregatesOnly(true);

void barePrintf(benchmark::State &state)
{
    int x = 100;
    for (auto _ : state)
        std::printf(statusFormat, x ^= 1, 240, "down", "up", "up");
}
BENCHMARK(barePrintf)->Repetitions(7)->ReportAggregatesOnly(true);

// Keeps the median CPU time per iteration of each benchmark, in nanoseconds.
class Collector : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context &) override { return true; }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.aggregate_name == "median")
                nanoseconds[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    std::map<std::string, double> nanoseconds;
};

std::map<std::string, double> measureHandlers(int argc, char **argv)
{
    std::fflush(stdout);
    const int terminal = dup(STDOUT_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    // Interleaved, so that a slow spell of the machine does not fall on one alone.
    std::vector<char *> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::fflush(stdout);
    dup2(terminal, STDOUT_FILENO);
    close(nowhere);
    close(terminal);
    return collector.nanoseconds;
}

// ---- The programs on a virtual display ----------------------------------

struct Subject {
    std::string name;
    std::string binary;
    std::vector<std::string> env; // for the flood only
};

struct Figures {
    std::vector<double> firstFrameMs, peakMiB, idleCpuMs, latencyMs, drainMs, frames;
    long linesLost = 0;
};

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A number from /proc/PID/status, such as VmHWM in KiB.
double statusField(pid_t pid, const std::string &field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1));
    return NAN;
}

// User and system CPU time of a process so far.
double cpuMilliseconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) // state ... cmajflt: fields 3 to 13
        fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One program running on its own virtual display.
struct Running {
    std::unique_ptr<Server> server = std::make_unique<Server>();
    std::unique_ptr<Viewer> program;
    std::unique_ptr<Pointer> pointer;
    Image before; // the band as last seen

    // A band across the cube's middle: an orbit always moves an edge there.
    Image band() { return capture(*server, program->window(), 200, 80).image; }
};

// Starts the program and records its time to first frame and peak memory.
bool start(const Subject &subject, Running &run, Figures &figures)
{
    const auto begun = Clock::now();
    run.program =
        std::make_unique<Viewer>(*run.server, ViewerOptions{{}, {}, subject.binary, false});
    if (!run.program->waitFirstFrame())
        return false;
    figures.firstFrameMs.push_back(millisecondsSince(begun));
    figures.peakMiB.push_back(statusField(run.program->pid(), "VmHWM") / 1024.0);
    return true;
}

// Presses the left button in the middle of the window, ready to orbit.
void beginDrag(Running &run)
{
    run.pointer = std::make_unique<Pointer>(run.server->display(), run.program->window());
    run.pointer->moveTo(320, 240);
    run.pointer->press(1);
    run.pointer->sync();
    run.before = run.band();
}

// One motion of the drag, timed until the picture changes.
bool timeOneMotion(Running &run, int i, Figures &figures)
{
    run.pointer->moveTo(i % 2 ? 320 : 325, 240);
    run.pointer->flush();
    const auto sent = Clock::now();
    for (;;) {
        Image now = run.band();
        if (now.rgb != run.before.rgb) {
            figures.latencyMs.push_back(millisecondsSince(sent));
            run.before = std::move(now);
            return true;
        }
        if (millisecondsSince(sent) > 5000)
            return false;
        // Leaves the program and the server the CPU between looks.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

bool endDrag(Running &run)
{
    run.pointer->release(1);
    run.program->close();
    return !run.program->wait().timedOut;
}

// Start, idleness and latency for all subjects at once, each motion sent to
// one program after the other, so that both see the same conditions.
bool startIdleAndLatency(const std::vector<Subject> &subjects, std::vector<Figures> &figures,
                         int motions)
{
    std::vector<Running> runs(subjects.size());
    for (size_t s = 0; s < subjects.size(); ++s)
        if (!start(subjects[s], runs[s], figures[s]))
            return false;

    std::vector<double> busyBefore;
    for (Running &run : runs)
        busyBefore.push_back(cpuMilliseconds(run.program->pid()));
    std::this_thread::sleep_for(std::chrono::seconds(5));
    for (size_t s = 0; s < runs.size(); ++s)
        figures[s].idleCpuMs.push_back(cpuMilliseconds(runs[s].program->pid()) - busyBefore[s]);

    for (Running &run : runs)
        beginDrag(run);
    for (int i = 0; i < motions; ++i)
        for (size_t s = 0; s < runs.size(); ++s)
            if (!timeOneMotion(runs[s], i, figures[s]))
                return false;
    bool ended = true;
    for (Running &run : runs)
        ended = endDrag(run) && ended;
    return ended;
}

// Frames the program reports having drawn on standard error.
double framesReported(const std::string &errors)
{
    double frames = 0;
    static const std::regex report("(?:freeglut: (\\d+) frames in)|(?:floor: (\\d+) frames)");
    for (std::sregex_iterator it(errors.begin(), errors.end(), report), end; it != end; ++it)
        frames += std::stod((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    return frames;
}

// 20,000 motions during a left drag, sent at once.
bool flood(const Subject &subject, Figures &figures, int motions)
{
    Server server;
    Viewer program(server, {{}, subject.env, subject.binary, false});
    if (!program.waitFirstFrame())
        return false;
    Session session(server, program.window());
    session.moveTo(320, 240);
    session.press(1);
    session.sync();
    const auto start = Clock::now();
    for (int i = 0; i < motions; ++i)
        session.moveTo(100 + i % 401, 100 + (i / 401) % 300);
    session.release(1);
    session.sync();
    if (!waitForFrame(server, program.window(), session.model.view, "bench-flood", Expect::Cube,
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

double median(std::vector<double> values)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<size_t>(std::ceil(p * values.size())) - 1)];
}

void row(const char *figure, double viewer, double floor, const char *unit, const char *target,
         bool ratio = true)
{
    char ratioText[32] = "";
    if (ratio && floor > 0)
        std::snprintf(ratioText, sizeof ratioText, "%.2f", viewer / floor);
    std::printf("| %-34s | %10.2f | %10.2f | %-5s | %-6s | %-24s |\n", figure, viewer, floor, unit,
                ratioText, target);
}

} // namespace

int main(int argc, char **argv)
{
    // Our own flags: --rounds=N (at least 5) and --handlers-only, which skips
    // the runs on a virtual display. The rest go to Google Benchmark.
    int rounds = 5;
    bool handlersOnly = false;
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--rounds=", 0) == 0)
            rounds = std::max(5, std::stoi(arg.substr(9)));
        else if (arg == "--handlers-only")
            handlersOnly = true;
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    const std::map<std::string, double> handlers = measureHandlers(restCount, rest.data());
    if (handlersOnly) {
        for (const auto &[name, ns] : handlers)
            std::printf("%-14s %8.2f ns, %.2f x bare printf\n", name.c_str(), ns,
                        ns / handlers.at("barePrintf"));
        return 0;
    }

    const int motionsPerRound = 100, floodMotions = 20000;
    const std::vector<Subject> subjects = {{"viewer", viewerBinary(), {"GLUT_FPS=1"}},
                                           {"floor", ORVEX_FLOOR_BINARY, {}}};
    std::vector<Figures> figures(subjects.size());
    for (int round = 0; round < rounds; ++round) {
        std::fprintf(stderr, "round %d of %d\n", round + 1, rounds);
        bool ok = startIdleAndLatency(subjects, figures, motionsPerRound);
        for (size_t s = 0; s < subjects.size() && ok; ++s)
            ok = flood(subjects[s], figures[s], floodMotions);
        if (!ok) {
            std::fprintf(stderr, "a program failed in round %d\n", round + 1);
            return 1;
        }
    }

    const Figures &v = figures[0], &f = figures[1];
    std::printf("Viewer against the toolkit-free floor: medians of %d interleaved runs each.\n\n",
                rounds);
    std::printf("| %-34s | %10s | %10s | %-5s | %-6s | %-24s |\n", "Figure", "Viewer", "Floor",
                "Unit", "Ratio", "Target");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(12, '-').c_str(),
                std::string(12, '-').c_str(), std::string(7, '-').c_str(),
                std::string(8, '-').c_str(), std::string(26, '-').c_str());
    row("1. Time to first frame", median(v.firstFrameMs), median(f.firstFrameMs), "ms",
        "ratio <= 1.05");
    row("2. Peak resident memory (VmHWM)", median(v.peakMiB), median(f.peakMiB), "MiB",
        "ratio <= 1.05");
    row("3. CPU time over 5 s idle", median(v.idleCpuMs), median(f.idleCpuMs), "ms", "0 ms", false);
    row("4. Input to picture, median", median(v.latencyMs), median(f.latencyMs), "ms",
        "ratio <= 1.10");
    row("4. Input to picture, 99th pct", percentile(v.latencyMs, 0.99),
        percentile(f.latencyMs, 0.99), "ms", "ratio <= 1.10");
    row("5. Flood of 20,000: drain time", median(v.drainMs), median(f.drainMs), "ms",
        "ratio <= 1.20");
    row("5. Flood: frames drawn", median(v.frames), median(f.frames), "", "< 200", false);
    row("5. Flood: status lines lost", static_cast<double>(v.linesLost),
        static_cast<double>(f.linesLost), "", "0", false);
    const double printfNs = handlers.at("barePrintf");
    row("6. onMouseDrag vs bare printf", handlers.at("dragHandler"), printfNs, "ns",
        "ratio <= 1.5");
    row("6. onMouseButton vs bare printf", handlers.at("buttonHandler"), printfNs, "ns",
        "ratio <= 1.5");
    std::printf("\nLatency over %zu motions each; flood frames counted from the library's "
                "GLUT_FPS report and the floor's own count.\n",
                v.latencyMs.size());
    return 0;
}
