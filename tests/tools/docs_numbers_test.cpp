// The numbers the README and the manual give a user are the model's: each
// claim below finds its number in the guide's text and compares it with
// the one worked out from the model. A guide that disagrees fails here,
// naming its line; one that no longer makes a claim fails too, so that a
// reworded guide cannot slip out of the check.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "behaviour.h"
#include "model.h"
#include "oracle.h"
#include "view.h"

using harness::Behaviour;

namespace {

// The shortest decimal that reads back as this float: the number as a
// person would write the constant.
std::string shortest(float value)
{
    char text[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            break;
    }
    return text;
}

// `value` to at most `decimals` places, trailing zeros dropped.
std::string rounded(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string result = text;
    if (result.find('.') != std::string::npos) {
        result.erase(result.find_last_not_of('0') + 1);
        if (result.back() == '.')
            result.pop_back();
    }
    return result;
}

// One notch is two steps: the share of the distance it leaves, in percent.
double notchPercent(bool in)
{
    const double step = in ? Behaviour::zoomInKeeps : Behaviour::zoomOutPushes;
    return 100.0 * step * step;
}

// How many pixels the picture moves for each pixel of a pan at the
// starting zoom: a world unit at the target's distance fills half the
// window's height or width over tan(fov / 2) of that distance, the
// projection's aspect being 1.0 however wide the window is.
double panPicturePixels(int windowPixels)
{
    const harness::View start;
    const double distance =
        std::hypot(start.eye[0] - start.target[0], start.eye[1] - start.target[1],
                   start.eye[2] - start.target[2]);
    const double halfView =
        distance * std::tan(harness::fieldOfViewDegrees / 2.0 * std::acos(-1.0) / 180.0);
    return Behaviour::panUnitsPerPixel * (windowPixels / 2.0) / halfView;
}

struct Claim {
    const char *what;
    // The guide's words around the number, the number the one group;
    // whitespace in the guide may be any run of spaces and line breaks.
    const char *words;
    std::function<std::string()> modelSays;
};

struct Guide {
    const char *file;
    std::vector<Claim> claims;
};

const auto orbitRate = [] { return shortest(Behaviour::orbitDegreesPerPixel); };
const auto panRate = [] { return shortest(Behaviour::panUnitsPerPixel); };
const auto notchIn = [] { return rounded(notchPercent(true), 2); };
const auto notchOut = [] { return rounded(notchPercent(false), 2); };
const auto panSideways = [] { return rounded(panPicturePixels(harness::windowWidth), 1); };
const auto panUpAndDown = [] { return rounded(panPicturePixels(harness::windowHeight), 1); };

const Guide guides[] = {
    {.file = "README.md",
     .claims =
         {
             {"the orbit's rate", R"(turns the cube, ([0-9.]+)° per pixel)", orbitRate},
             {"the pan's rate", R"(looks at, ([0-9.]+) units per pixel)", panRate},
             {"the zoom's step", R"(moves the camera ([0-9.]+)% of its distance)",
              [] { return rounded(100.0 * Behaviour::zoomShare, 2); }},
             {"a notch in", R"(one notch brings it to ([0-9.]+)% \(in\))", notchIn},
             {"a notch out", R"(or ([0-9.]+)% \(out\))", notchOut},
             {"the pan's picture sideways", R"(about ([0-9.]+) times as far sideways)",
              panSideways},
             {"the pan's picture up and down", R"(and ([0-9.]+) times as far up and down)",
              panUpAndDown},
             {"the pinch's ratio", R"(shrinks by a ratio of ([0-9.]+))",
              [] { return rounded(Behaviour::pinchRatio, 4); }},
             {"the pinch's ratio as a notch's inverse", R"(\(1/([0-9.]+)\) since the last)",
              [] { return rounded(notchPercent(true) / 100.0, 4); }},
         }},
    {.file = "data/orvex.1",
     .claims =
         {
             {"the orbit's rate", R"(turns the cube ([0-9.]+) degrees per pixel)", orbitRate},
             {"the pan's rate", R"(by ([0-9.]+) units per pixel)", panRate},
             {"the pan's picture sideways", R"(about ([0-9.]+) times as far sideways)",
              panSideways},
             {"the pan's picture up and down", R"(and ([0-9.]+) times as far up and down)",
              panUpAndDown},
             {"a notch in", R"(brings the camera to ([0-9.]+)% of its distance)", notchIn},
             {"a notch out", R"(takes the camera to ([0-9.]+)% of its distance)", notchOut},
         }},
};

std::string text(const std::string &file)
{
    std::ifstream in(std::string(ORVEX_SOURCE_DIR) + "/" + file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The guide's words as a pattern: its spaces match any run of whitespace,
// so that a claim may break across lines.
std::regex pattern(const char *words)
{
    return std::regex(std::regex_replace(words, std::regex(" "), R"(\s+)"));
}

int lineOf(const std::string &content, std::ptrdiff_t at)
{
    return 1 + static_cast<int>(std::count(content.begin(), content.begin() + at, '\n'));
}

TEST(Guides, GiveTheModelsNumbers)
{
    for (const Guide &guide : guides) {
        const std::string content = text(guide.file);
        ASSERT_FALSE(content.empty()) << "cannot read " << guide.file;
        for (const Claim &claim : guide.claims) {
            const std::regex words = pattern(claim.words);
            const std::string expected = claim.modelSays();
            int found = 0;
            for (auto match = std::sregex_iterator(content.begin(), content.end(), words);
                 match != std::sregex_iterator(); ++match, ++found)
                if ((*match)[1].str() != expected)
                    ADD_FAILURE() << guide.file << ":" << lineOf(content, match->position(1))
                                  << " gives " << claim.what << " as " << (*match)[1].str()
                                  << ", where the model gives " << expected
                                  << ": mend the guide, or the model";
            EXPECT_GT(found, 0) << guide.file << " no longer gives " << claim.what << " (\""
                                << claim.words << "\"): give it, or change the claim here";
        }
    }
}

} // namespace
