// The near misses of the mouse behaviour's steps, and the search for an
// input that tells each from the described step.

#include "near_misses.h"

#include "behaviour.h"

namespace harness {

namespace {

// Each near miss stores its result in a volatile float, so that it is
// rounded where registers hold more (i386's x87), as the viewer's is.

float zoomStep(const StepInput &in, bool towardTarget)
{
    return zoomedComponent(in.value, in.other, towardTarget);
}

double keepOf(bool in)
{
    return in ? Behaviour::zoomInKeeps : Behaviour::zoomOutPushes;
}

double shareOf(bool in)
{
    return in ? Behaviour::zoomShare : -Behaviour::zoomShare;
}

// The target plus the scaled offset, in place of the two weighted points.
float scalingTheOffset(const StepInput &in, bool towardTarget)
{
    const volatile float moved =
        static_cast<float>(in.other + keepOf(towardTarget) * (double{in.value} - in.other));
    return moved;
}

// The eye's product rounded to a float before the sum.
float roundingTheEyesProductFirst(const StepInput &in, bool towardTarget)
{
    const volatile float product = static_cast<float>(keepOf(towardTarget) * in.value);
    const volatile float moved = static_cast<float>(product + shareOf(towardTarget) * in.other);
    return moved;
}

// A drag step with the product and the sum in float.
float inFloat(float value, float rate, int pixels)
{
    const volatile float product = rate * static_cast<float>(pixels);
    const volatile float moved = value - product;
    return moved;
}

float orbitOneByOne(const StepInput &in)
{
    float angle = in.value;
    for (int i = 0; i < in.pixels; ++i)
        angle = orbited(angle, -1);
    return angle;
}

const std::vector<NearMiss> misses = {
    {"zoom-in-scaling-the-offset", "the target plus the scaled offset", StepKind::zoomIn,
     [](const StepInput &in) { return zoomStep(in, true); },
     [](const StepInput &in) { return scalingTheOffset(in, true); }},
    {"zoom-out-scaling-the-offset", "the target plus the scaled offset", StepKind::zoomOut,
     [](const StepInput &in) { return zoomStep(in, false); },
     [](const StepInput &in) { return scalingTheOffset(in, false); }},
    {"zoom-in-eye-product-first", "the eye's product rounded to a float first", StepKind::zoomIn,
     [](const StepInput &in) { return zoomStep(in, true); },
     [](const StepInput &in) { return roundingTheEyesProductFirst(in, true); }},
    {"zoom-out-eye-product-first", "the eye's product rounded to a float first", StepKind::zoomOut,
     [](const StepInput &in) { return zoomStep(in, false); },
     [](const StepInput &in) { return roundingTheEyesProductFirst(in, false); }},
    {"orbit-in-float", "the product and the sum in float", StepKind::orbit,
     [](const StepInput &in) { return orbited(in.value, in.pixels); },
     [](const StepInput &in) {
         return inFloat(in.value, Behaviour::orbitDegreesPerPixel, in.pixels);
     }},
    {"pan-in-float", "the product and the sum in float", StepKind::pan,
     [](const StepInput &in) { return panned(in.value, in.pixels); },
     [](const StepInput &in) {
         return inFloat(in.value, Behaviour::panUnitsPerPixel, -in.pixels);
     }},
    {"orbit-rounded-once-a-drag", "the whole drag's turn rounded once", StepKind::orbitOneByOne,
     orbitOneByOne, [](const StepInput &in) { return orbited(in.value, -in.pixels); }},
};

// A fixed sequence of numbers in [low, high).
struct Sequence {
    std::uint32_t seed = 12345;
    float next(float low, float high)
    {
        seed = seed * 1664525u + 1013904223u;
        return low + static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * (high - low);
    }
    int nextInt(int low, int high)
    {
        return static_cast<int>(next(static_cast<float>(low), static_cast<float>(high)));
    }
};

// An input on the scale of the viewer's: eyes and targets within ten
// units, angles within two turns, moves of a few hundred pixels.
StepInput draw(StepKind kind, Sequence &sequence)
{
    switch (kind) {
    case StepKind::zoomIn:
    case StepKind::zoomOut:
        return {.value = sequence.next(-10.0f, 10.0f), .other = sequence.next(-10.0f, 10.0f)};
    case StepKind::orbit:
        return {.value = sequence.next(-720.0f, 720.0f), .pixels = sequence.nextInt(-300, 300)};
    case StepKind::pan:
        return {.value = sequence.next(-10.0f, 10.0f), .pixels = sequence.nextInt(-300, 300)};
    case StepKind::orbitOneByOne:
        return {.value = sequence.next(-720.0f, 720.0f), .pixels = sequence.nextInt(1, 600)};
    }
    return {};
}

} // namespace

const std::vector<NearMiss> &nearMisses()
{
    return misses;
}

const NearMiss *nearMiss(const std::string &name)
{
    for (const NearMiss &miss : misses)
        if (name == miss.name)
            return &miss;
    return nullptr;
}

std::optional<StepInput> whereItDiffers(const NearMiss &miss)
{
    // A drag of one-pixel steps costs as many steps as it has pixels.
    const int tries = miss.kind == StepKind::orbitOneByOne ? 2000 : 100000;
    Sequence sequence;
    for (int tried = 0; tried < tries; ++tried) {
        const StepInput input = draw(miss.kind, sequence);
        const volatile float described = miss.described(input);
        if (miss.wrong(input) != described)
            return input;
    }
    return std::nullopt;
}

} // namespace harness
