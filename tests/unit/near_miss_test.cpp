// Each step of the handlers is the described one where a plausible wrong
// way to work it out gives another float (harness/pure/near_misses.h).
// The input is found from the model's numbers, so that a case still tells
// the two ways apart whatever the rates are, or is skipped, saying why,
// where no input can.

#include <cctype>

#include "fixture.h"
#include "near_misses.h"

namespace harness {

void PrintTo(const NearMiss &miss, std::ostream *out)
{
    *out << miss.name;
}

} // namespace harness

namespace {

using harness::NearMiss;
using harness::StepInput;
using harness::StepKind;

class NearMisses : public Handlers, public testing::WithParamInterface<NearMiss> {
  protected:
    // Plays the input on the handlers; what each value the step moves became.
    std::vector<float> play(const StepInput &in)
    {
        switch (GetParam().kind) {
        case StepKind::zoomIn:
        case StepKind::zoomOut:
            view.eye[0] = in.value, view.target[0] = in.other;
            button(GetParam().kind == StepKind::zoomIn ? wheelAway : wheelToward, down, 0, 0);
            return {view.eye[0]};
        case StepKind::orbit:
            // Both angles by the same count of pixels.
            view.leftDown = true;
            view.yawDegrees = view.pitchDegrees = in.value;
            view.lastX = view.lastY = in.pixels;
            drag(0, 0);
            return {view.yawDegrees, view.pitchDegrees};
        case StepKind::pan:
            // Up is the pointer's -y, so that every coordinate moves by `pixels`.
            view.leftDown = view.rightDown = true;
            view.eye[0] = view.eye[1] = view.target[0] = view.target[1] = in.value;
            view.lastX = in.pixels, view.lastY = -in.pixels;
            drag(0, 0);
            return {view.eye[0], view.eye[1], view.target[0], view.target[1]};
        case StepKind::orbitOneByOne:
            view.leftDown = true;
            view.yawDegrees = in.value;
            view.lastX = 0;
            for (int x = 1; x <= in.pixels; ++x)
                drag(x, 0);
            return {view.yawDegrees};
        }
        return {};
    }
};

TEST_P(NearMisses, TheStepIsTheDescribedOneWhereANearMissDiffers)
{
    const NearMiss &miss = GetParam();
    const auto input = harness::whereItDiffers(miss);
    if (!input)
        GTEST_SKIP() << "no input tells " << miss.wrongWay << " (" << miss.name
                     << ") from the described step at the model's numbers: it rounds alike there";
    const float described = miss.described(*input);
    for (const float moved : play(*input))
        EXPECT_EQ(moved, described)
            << "from " << input->value << " (other " << input->other << ", " << input->pixels
            << " pixels), where " << miss.wrongWay << " would give " << miss.wrong(*input);
}

// The list's name in GoogleTest's words: orbit-in-float is OrbitInFloat.
std::string testName(const testing::TestParamInfo<NearMiss> &info)
{
    std::string name;
    bool startsWord = true;
    for (const char c : std::string(info.param.name)) {
        if (c != '-')
            name += startsWord ? static_cast<char>(std::toupper(c)) : c;
        startsWord = c == '-';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Steps, NearMisses, testing::ValuesIn(harness::nearMisses()), testName);

} // namespace
