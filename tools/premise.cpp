// Says whether the model's numbers let a near miss of a step be told from
// the described one (harness/pure/near_misses.h), for scripts/mutants: an
// edit that makes the viewer work a step out that way can change what it
// shows only where some input tells the two apart.
//
// Usage: orvex-premise NAME
// Exits 0, saying where they differ; 1, saying that no input does, which
// makes the edit equivalent at these numbers; 2 for a name it does not know.

#include <cstdio>
#include <cstdlib>

#include "behaviour.h"
#include "near_misses.h"

int main(int argc, char **argv)
{
    const harness::NearMiss *miss = argc == 2 ? harness::nearMiss(argv[1]) : nullptr;
    if (!miss) {
        std::fprintf(stderr,
                     "Usage: orvex-premise NAME, a near miss of harness/pure/near_misses.cpp:");
        for (const harness::NearMiss &known : harness::nearMisses())
            std::fprintf(stderr, " %s", known.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    const auto input = harness::whereItDiffers(*miss);
    if (!input) {
        std::printf("no input tells %s from the described step at the model's numbers (orbit %g "
                    "degrees and pan %g units a pixel, zoom step %g)\n",
                    miss->wrongWay, double{harness::Behaviour::orbitDegreesPerPixel},
                    double{harness::Behaviour::panUnitsPerPixel},
                    double{harness::Behaviour::zoomShare});
        return 1;
    }
    std::printf("%s differs from the described step from %.9g (other %.9g, %d pixels): %.9g, not "
                "%.9g\n",
                miss->wrongWay, double{input->value}, double{input->other}, input->pixels,
                double{miss->wrong(*input)}, double{miss->described(*input)});
    return 0;
}
