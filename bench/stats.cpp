// The statistics the benchmark's table is made of.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>

#include "bench.h"

namespace {

// A plain function, since std::isnan is overloaded and its bare name cannot be passed to an
// algorithm.
bool isNan(double value)
{
    return std::isnan(value);
}

// A sample drawn with replacement, as large as the one given.
std::vector<double> resampled(const std::vector<double> &values, std::mt19937 &random)
{
    // Both bounds are inclusive. The values must not be empty: size() - 1 would wrap round to the
    // largest size_t.
    std::uniform_int_distribution<size_t> pick(0, values.size() - 1);
    std::vector<double> drawn(values.size());
    for (double &value : drawn)
        value = values[pick(random)];
    return drawn;
}

} // namespace

double median(std::vector<double> values)
{
    return percentile(std::move(values), 0.5);
}

// The nearest-rank percentile; the median of an even count is the mean of the two middle values.
double percentile(std::vector<double> values, double p)
{
    // Checked before sorting, because NaN breaks the ordering std::sort requires. One NaN makes
    // the whole result NaN.
    if (values.empty() || std::any_of(values.begin(), values.end(), isNan))
        return NAN;
    std::sort(values.begin(), values.end());
    // For 1, 2, 3 and 10 this gives 2.5, where the nearest rank alone would give 2.
    if (p == 0.5 && values.size() % 2 == 0)
        return (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
    // The rank counts from 1: of 50 values, p = 0.99 gives 49.5, rounded up to 50, the largest.
    // The clamp keeps p = 0 at the first value.
    const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

namespace {

// Each round's own `combine` of the statistic of the two programs'
// values, both measured in that round: their median, and its interval
// from resampling the rounds.
PairedRatio pairedBy(const std::vector<double> &viewer, const std::vector<double> &floor,
                     size_t rounds, const std::function<double(std::vector<double>)> &statistic,
                     double (*combine)(double viewer, double floor))
{
    // The test for zero rounds must come first, as it keeps the remainder from dividing by zero.
    if (rounds == 0 || viewer.size() != floor.size() || viewer.size() % rounds != 0)
        return {NAN, {NAN, NAN}};
    // Values lie round after round, equally many in each. With 12 values in 3 rounds, each is 4
    // and the second round takes indices 4 to 7.
    const size_t each = viewer.size() / rounds;
    std::vector<double> combined;
    for (size_t r = 0; r < rounds; ++r) {
        const auto from = static_cast<std::ptrdiff_t>(r * each);
        const auto to = static_cast<std::ptrdiff_t>((r + 1) * each);
        combined.push_back(combine(statistic({viewer.begin() + from, viewer.begin() + to}),
                                   statistic({floor.begin() + from, floor.begin() + to})));
    }
    // A fixed seed, so that the same samples always give the same interval.
    std::mt19937 random(20261214);
    // Whole rounds are redrawn, not the values inside them, so the interval reflects how much the
    // rounds differ from one another.
    std::vector<double> medians;
    for (int i = 0; i < 1000; ++i)
        medians.push_back(median(resampled(combined, random)));
    // The 25th and 975th of the 1000 sorted medians bound the middle 95%.
    return {median(combined), {percentile(medians, 0.025), percentile(medians, 0.975)}};
}

} // namespace

// Dividing within a round cancels what slows both programs alike: rounds of 10 against 5 and 20
// against 10 both give 2.
PairedRatio pairedRatio(const std::vector<double> &viewer, const std::vector<double> &floor,
                        size_t rounds, const std::function<double(std::vector<double>)> &statistic)
{
    return pairedBy(viewer, floor, rounds, statistic, [](double v, double f) { return v / f; });
}

PairedRatio pairedCountRatio(const std::vector<double> &viewer, const std::vector<double> &floor,
                             size_t rounds,
                             const std::function<double(std::vector<double>)> &statistic)
{
    // Equal counts are a ratio of 1, none against none included.
    return pairedBy(viewer, floor, rounds, statistic,
                    [](double v, double f) { return v == f ? 1.0 : v / f; });
}

PairedDifference pairedDifference(const std::vector<double> &viewer,
                                  const std::vector<double> &floor, size_t rounds,
                                  const std::function<double(std::vector<double>)> &statistic)
{
    // Borrows PairedRatio as the carrier, so its ratio field holds a difference here, in the
    // samples' own unit.
    const PairedRatio paired =
        pairedBy(viewer, floor, rounds, statistic, [](double v, double f) { return v - f; });
    return {paired.ratio, paired.interval};
}

// For samples not taken in matching rounds: each side is resampled on its own, so their sizes may
// differ.
PairedRatio unpairedRatio(const std::vector<double> &viewer, const std::vector<double> &floor,
                          const std::function<double(std::vector<double>)> &statistic)
{
    // resampled() cannot draw from an empty sample.
    if (viewer.empty() || floor.empty())
        return {NAN, {NAN, NAN}};
    std::mt19937 random(20261214);
    std::vector<double> ratios;
    for (int i = 0; i < 1000; ++i)
        ratios.push_back(statistic(resampled(viewer, random)) /
                         statistic(resampled(floor, random)));
    return {statistic(viewer) / statistic(floor),
            {percentile(ratios, 0.025), percentile(ratios, 0.975)}};
}

double largest(const std::vector<double> &values)
{
    // Without the NaN check, max_element could pass over one: 1, NaN, 2 would give 2.
    if (values.empty() || std::any_of(values.begin(), values.end(), isNan))
        return NAN;
    return *std::max_element(values.begin(), values.end());
}

namespace {

// Where an interval stands against a target "at most `target`": 0, no
// number; 1, wholly within it; 2, wholly beyond; 3, across it.
int against(const Interval &ratio, double target)
{
    if (std::isnan(ratio.low) || std::isnan(ratio.high))
        return 0;
    if (ratio.high <= target)
        return 1;
    return ratio.low > target ? 2 : 3;
}

} // namespace

const char *verdict(const Interval &ratio, double target)
{
    static const char *const words[] = {"-", "meets", "misses", "unclear"};
    return words[against(ratio, target)];
}

const char *atTheFloor(const Interval &ratio, double target)
{
    static const char *const words[] = {"-", "at the floor", "behind", "unclear"};
    return words[against(ratio, target)];
}
