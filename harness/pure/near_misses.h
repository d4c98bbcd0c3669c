#pragma once

// Plausible wrong ways to work out a step of the viewer's mouse behaviour:
// each gives the same float as the described step at most inputs, and
// another at some, or at none where the numbers make rounding vanish (an
// orbit of 0.5 degrees a pixel is exact). A test that must tell a step
// from its near miss finds its input here, and says so when there is
// none at the model's numbers; scripts/mutants asks the same of an edit
// that makes the viewer work a step out that way (tools/premise.cpp).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harness {

// What a near miss's step is, and so how a test plays its input.
enum class StepKind {
    zoomIn,       // one wheel step away: `value` is a component of the eye, `other` the target's
    zoomOut,      // one wheel step toward
    orbit,        // one drag step of an angle by `pixels`, as the step counts them
    pan,          // one drag step of a coordinate by `pixels`, as the step counts them
    orbitOneByOne // `pixels` drag steps of one pixel each, from the angle `value`
};

struct StepInput {
    float value = 0.0f;
    float other = 0.0f;
    int pixels = 0;
};

struct NearMiss {
    const char *name;     // as scripts/mutants's list names it
    const char *wrongWay; // what it does otherwise, in words
    StepKind kind;
    // The described step, from the model's numbers, and the near miss.
    float (*described)(const StepInput &);
    float (*wrong)(const StepInput &);
};

const std::vector<NearMiss> &nearMisses();
// The near miss of that name; none if no near miss has it.
const NearMiss *nearMiss(const std::string &name);

// The first input, in a fixed sequence on the scale of the viewer's own
// numbers, at which the near miss gives another float than the described
// step; none if it gives the same at all of them.
std::optional<StepInput> whereItDiffers(const NearMiss &miss);

} // namespace harness
