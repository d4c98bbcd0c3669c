// The statistics the benchmark's table is made of.

#include <algorithm>
#include <cmath>
#include <random>

#include "bench.h"

double median(std::vector<double> values)
{
    return percentile(std::move(values), 0.5);
}

// The nearest-rank percentile; the median of an even count is the mean of the two middle values.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    if (p == 0.5 && values.size() % 2 == 0)
        return (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
    const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

Interval bootstrapRatio(const std::vector<double> &viewer, const std::vector<double> &floor,
                        const std::function<double(std::vector<double>)> &statistic)
{
    if (viewer.empty() || floor.empty())
        return {NAN, NAN};
    // A fixed seed: the same samples always give the same interval.
    std::mt19937 random(20261214);
    auto resample = [&](const std::vector<double> &values) {
        std::uniform_int_distribution<size_t> pick(0, values.size() - 1);
        std::vector<double> drawn(values.size());
        for (double &value : drawn)
            value = values[pick(random)];
        return drawn;
    };
    std::vector<double> ratios;
    for (int i = 0; i < 1000; ++i)
        ratios.push_back(statistic(resample(viewer)) / statistic(resample(floor)));
    return {percentile(ratios, 0.025), percentile(ratios, 0.975)};
}

const char *verdict(const Interval &ratio, double target)
{
    if (std::isnan(ratio.low) || std::isnan(ratio.high))
        return "-";
    if (ratio.high <= target)
        return "meets";
    if (ratio.low > target)
        return "misses";
    return "unclear";
}
