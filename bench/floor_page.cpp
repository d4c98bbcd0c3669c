// Writes the floor page as the bench opens it: web/floor.html with each
// script it loads written into it, so that it loads nothing, as a floor
// should not wait for fetches the viewer's page has no need of. Its
// scripts are the code it shares with the viewer's page, read from beside
// it (web/common.js), and its numbers, written here from where they stand:
// the model's behaviour, perspective and starting view (harness/pure), and
// the cube's faces as the viewer's page draws them (web/cube.h). The
// bench's build runs it (bench/CMakeLists.txt), so that a number changed
// in the model reaches the floor page with no edit there.

#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "behaviour.h"
#include "cube.h"
#include "oracle.h"
#include "view.h"

namespace {

// A double in the fewest digits that read back as the same double.
std::string number(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// A float, exactly: its value, which a double holds whole, made a float
// again, as the viewer keeps it.
std::string number(float value)
{
    return "Math.fround(" + number(static_cast<double>(value)) + ")";
}

template <typename Values>
std::string list(const Values &values)
{
    std::string text = "[";
    for (const auto &value : values)
        text += (text.size() > 1 ? ", " : "") + number(value);
    return text + "]";
}

std::string cubeFaces()
{
    std::string text;
    for (const cube::Face &face : cube::faces) {
        std::array<std::string, 4> corners;
        for (int c = 0; c < 4; ++c) {
            float at[3];
            cube::corner(face, cube::corners[c], cube::viewerEdge, at);
            corners[c] = list(at);
        }
        text += "    {normal: " + list(face.normal) + ",\n     corners: [" + corners[0] + ", " +
                corners[1] + ",\n               " + corners[2] + ", " + corners[3] + "]},\n";
    }
    return text;
}

// The script the page names numbers.js.
std::string numbers()
{
    using harness::Behaviour;
    const harness::View start;
    std::ostringstream out;
    out << "// The model's numbers (harness/pure) and the viewer's page's cube\n"
           "// (web/cube.h), as bench/floor_page.cpp wrote them.\n"
           "var floorNumbers = {\n"
        << "  orbitDegreesPerPixel: " << number(Behaviour::orbitDegreesPerPixel) << ",\n"
        << "  zoomShare: " << number(Behaviour::zoomShare) << ",\n"
        << "  zoomInKeeps: " << number(Behaviour::zoomInKeeps) << ",\n"
        << "  zoomOutPushes: " << number(Behaviour::zoomOutPushes) << ",\n"
        << "  fieldOfViewDegrees: " << number(harness::fieldOfViewDegrees) << ",\n"
        << "  nearPlane: " << number(harness::nearPlane) << ",\n"
        << "  farPlane: " << number(harness::farPlane) << ",\n"
        << "  view: {\n"
        << "    eye: " << list(start.eye) << ",\n"
        << "    target: " << list(start.target) << ",\n"
        << "    yawDegrees: " << number(start.yawDegrees) << ",\n"
        << "    pitchDegrees: " << number(start.pitchDegrees) << ",\n"
        << "  },\n"
        << "  cube: [\n"
        << cubeFaces() << "  ],\n"
        << "};\n";
    return out.str();
}

bool read(const std::filesystem::path &file, std::string &text)
{
    std::ifstream in(file);
    std::ostringstream whole;
    whole << in.rdbuf();
    text = whole.str();
    return static_cast<bool>(in);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s web/floor.html PAGE\n", argv[0]);
        return 2;
    }
    const std::filesystem::path source = argv[1];
    std::string page;
    if (!read(source, page)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const std::string open = "<script src=\"", close = "\"></script>";
    for (auto at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        const auto name = at + open.size(), end = page.find(close, name);
        if (end == std::string::npos)
            break;
        const std::string file = page.substr(name, end - name);
        std::string script;
        if (file == "numbers.js")
            script = numbers();
        else if (!read(source.parent_path() / file, script)) {
            std::fprintf(stderr, "%s: cannot read %s, which %s loads\n", argv[0], file.c_str(),
                         argv[1]);
            return 1;
        }
        const std::string written = "<script>\n" + script + "</script>";
        page.replace(at, end + close.size() - at, written);
        at += written.size();
    }
    std::ofstream out(argv[2]);
    out << page;
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
