// The benchmark's statistics: the paired ratio (each round's own ratio, so
// that the machine's drift between rounds cancels, and an interval from
// resampling the rounds), the paired difference, the unpaired ratio, and
// figures that could not be read.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "bench.h"

namespace {

// Both programs slowed alike by a machine that drifts from round to round.
std::vector<double> drifting(double scale)
{
    // The two values of a round stay adjacent, six rounds of two making twelve values, which is
    // why callers pass 6 as the number of rounds.
    std::vector<double> values;
    for (double drift : {1.0, 3.0, 1.5, 2.5, 1.2, 2.8})
        for (double within : {1.0, 1.1})
            values.push_back(scale * drift * within);
    return values;
}

} // namespace

TEST(PairedRatio, DriftBetweenRoundsCancelsAndTheIntervalIsTight)
{
    // Both sides share each drift and each factor within the round, so all six round ratios are
    // 1.2 and resampling them can yield nothing else; the tolerance only absorbs rounding.
    const PairedRatio paired = pairedRatio(drifting(1.2), drifting(1.0), 6, median);
    EXPECT_NEAR(paired.ratio, 1.2, 1e-12);
    EXPECT_NEAR(paired.interval.low, 1.2, 1e-12);
    EXPECT_NEAR(paired.interval.high, 1.2, 1e-12);
    EXPECT_STREQ(verdict(paired.interval, 1.25), "meets");
    EXPECT_STREQ(verdict(paired.interval, 1.15), "misses");
}

TEST(PairedRatio, RoundsThatDisagreeGiveAnIntervalAroundTheMedianRatio)
{
    // Round ratios 0.9, 1.0, 1.1, 1.2, 1.3: the median 1.1, the interval inside 0.9..1.3.
    const std::vector<double> floor = {10, 10, 10, 10, 10};
    // With one value to a round, its median is the value itself, so the fourth round gives 12 / 10
    // = 1.2.
    const std::vector<double> viewer = {9, 10, 11, 12, 13};
    const PairedRatio paired = pairedRatio(viewer, floor, 5, median);
    EXPECT_DOUBLE_EQ(paired.ratio, 1.1);
    // The strict bounds rule out an interval of no width at the median, and the inclusive ones
    // hold because a median of resampled ratios cannot leave their range.
    EXPECT_GE(paired.interval.low, 0.9);
    EXPECT_LT(paired.interval.low, 1.1);
    EXPECT_GT(paired.interval.high, 1.1);
    EXPECT_LE(paired.interval.high, 1.3);
    EXPECT_STREQ(verdict(paired.interval, 1.15), "unclear");
}

TEST(PairedRatio, ValuesThatDoNotSplitIntoTheRoundsGiveNoRatio)
{
    // In turn: lengths that differ, three values that two rounds cannot share equally, and no
    // rounds at all. The size_t braces give the tuples one common type, which the list needs.
    for (const auto &[viewer, floor, rounds] :
         {std::tuple{std::vector<double>{1, 2, 3}, std::vector<double>{1, 2}, size_t{1}},
          std::tuple{std::vector<double>{1, 2, 3}, std::vector<double>{1, 2, 3}, size_t{2}},
          std::tuple{std::vector<double>{1, 2}, std::vector<double>{1, 2}, size_t{0}}}) {
        const PairedRatio paired = pairedRatio(viewer, floor, rounds, median);
        EXPECT_TRUE(std::isnan(paired.ratio));
        EXPECT_STREQ(verdict(paired.interval, 1.0), "-");
    }
}

TEST(PairedDifference, DriftCancelsAndAStepTheFloorLacksStillGivesANumber)
{
    // The viewer 5 more than the floor in every round, whatever the drift.
    std::vector<double> floor = drifting(1.0), viewer = floor;
    // A ratio would swing with the drift here, from 6 / 1 in the first round to 8 / 3 in the
    // second, while the difference stays 5.
    for (double &value : viewer)
        value += 5;
    const PairedDifference steady = pairedDifference(viewer, floor, 6, median);
    EXPECT_NEAR(steady.difference, 5, 1e-12);
    EXPECT_NEAR(steady.interval.low, 5, 1e-12);
    EXPECT_NEAR(steady.interval.high, 5, 1e-12);

    // Round differences 8, 9, 10, 11, 12 over a floor of 0, where the ratio is infinite.
    const std::vector<double> none = {0, 0, 0, 0, 0};
    const PairedDifference lacking = pairedDifference({8, 9, 10, 11, 12}, none, 5, median);
    EXPECT_DOUBLE_EQ(lacking.difference, 10);
    EXPECT_GE(lacking.interval.low, 8);
    EXPECT_LT(lacking.interval.low, 10);
    EXPECT_GT(lacking.interval.high, 10);
    EXPECT_LE(lacking.interval.high, 12);
    // A nonzero double over zero is infinite, not NaN, so this differs from the result for
    // unusable input.
    EXPECT_TRUE(std::isinf(pairedRatio({8, 9, 10, 11, 12}, none, 5, median).ratio));

    EXPECT_TRUE(std::isnan(pairedDifference({1, 2, 3}, {1, 2}, 1, median).difference));
}

TEST(UnpairedRatio, SamplesInNoCommonOrderGiveTheRatioOfTheirMediansAndAnIntervalAroundIt)
{
    // The samples may differ in size, since no value is matched with another.
    const PairedRatio steady = unpairedRatio({20, 20, 20}, {10, 10, 10, 10}, median);
    EXPECT_DOUBLE_EQ(steady.ratio, 2.0);
    EXPECT_DOUBLE_EQ(steady.interval.low, 2.0);
    EXPECT_DOUBLE_EQ(steady.interval.high, 2.0);

    // The medians are 20 and 10; the outer bounds are the smallest value over the largest, 18 /
    // 11, and the largest over the smallest, 22 / 9.
    const PairedRatio spread = unpairedRatio({18, 19, 20, 21, 22}, {9, 10, 11}, median);
    EXPECT_DOUBLE_EQ(spread.ratio, 2.0);
    EXPECT_LT(spread.interval.low, 2.0);
    EXPECT_GE(spread.interval.low, 18.0 / 11);
    EXPECT_GT(spread.interval.high, 2.0);
    EXPECT_LE(spread.interval.high, 22.0 / 9);

    EXPECT_STREQ(verdict(unpairedRatio({}, {1, 2}, median).interval, 1.0), "-");
}

TEST(Statistics, AFigureThatCouldNotBeReadIsNoNumberNeverAZeroOrAVerdict)
{
    const double unread = std::numeric_limits<double>::quiet_NaN();
    // Dropping the unread value from the second case would give a median of 2 and a largest of 3,
    // both plausible but wrong.
    for (const std::vector<double> &values :
         {std::vector<double>{}, std::vector<double>{3, unread, 1}, std::vector<double>{unread}}) {
        EXPECT_TRUE(std::isnan(median(values)));
        EXPECT_TRUE(std::isnan(largest(values)));
    }
    EXPECT_TRUE(std::isnan(pairedRatio({1, unread}, {1, 1}, 1, median).ratio));
    // With all values negative, a maximum that started from zero would wrongly give 0.
    EXPECT_DOUBLE_EQ(largest({-3, -1, -2}), -1);
}
