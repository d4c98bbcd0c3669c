// The two mouse handlers timed alone with Google Benchmark, standard output
// going to /dev/null, beside a bare printf of the same line.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "behaviour.h"
#include "bench.h"
#include "fake_glut.h"
#include "input/mouse.h"
#include "scene/view_state.h"

namespace {

// The status line with its newline, the model's, as the handlers print it
// in one call.
const std::string statusLineFormat = std::string(harness::statusFormat) + "\n";

void dragHandler(benchmark::State &state)
{
    view.leftDown = true;
    int x = 100;
    for (auto _ : state)
        onMouseDrag(x ^= 1, 240);
    view.leftDown = false;
}
BENCHMARK(dragHandler)->Repetitions(15);

void buttonHandler(benchmark::State &state)
{
    int pressed = 0;
    for (auto _ : state)
        onMouseButton(0, pressed ^= 1, 100, 240);
}
BENCHMARK(buttonHandler)->Repetitions(15);

void barePrintf(benchmark::State &state)
{
    int x = 100;
    for (auto _ : state)
        std::printf(statusLineFormat.c_str(), x ^= 1, 240, "down", "up", "up");
}
BENCHMARK(barePrintf)->Repetitions(15);

// Keeps the CPU time per iteration of each repetition, in nanoseconds.
class Collector : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context &) override { return true; }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                nanoseconds[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
    }
    std::map<std::string, std::vector<double>> nanoseconds;
};

} // namespace

std::map<std::string, std::vector<double>> measureHandlers(int argc, char **argv)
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
