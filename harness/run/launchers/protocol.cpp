// What the two browsers' remote controls share.

#include "protocol.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "launcher.h"
#include "png_file.h"

namespace harness {

// Sends a browser one JSON command at a time and turns the answers into results, decoded bytes, a
// picture or the canvas's box. A command goes out under a fresh id, and messages are read until
// one carries that id. One deadline covers the whole wait, so a stream of events cannot prolong
// it. Subclasses supply the message's form, the transport and the reading of a result.
Json JsonChannel::command(const std::string &method, Json params)
{
    const int id = ++next_;
    send(message(id, method, std::move(params)).dump());
    const auto deadline = Clock::now() + answerBound();
    for (;;) {
        const Json answer = Json::parse(receive(deadline));
        if (!answer.contains("id") || answer["id"] != id)
            continue; // an event, or the answer to a command given up on
        std::string error;
        Json result = resultOf(answer, error);
        if (!error.empty())
            throw std::runtime_error("the browser refused " + method + ": " + error);
        return result;
    }
}

std::string base64Decoded(const std::string &text)
{
    static const std::string digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        const auto digit = digits.find(c);
        if (digit == std::string::npos)
            continue; // padding
        bits = (bits << 6) | static_cast<unsigned>(digit);
        // A byte leaves once eight bits wait: "TWE=" counts 6, 12 (M out, 4 left), 10 (a out, 2
        // left), and those last two bits are dropped.
        if ((count += 6) >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xff);
        }
    }
    return bytes;
}

Image pngImage(const std::string &bytes, const std::filesystem::path &scratch)
{
    const std::filesystem::path file = scratch / "viewport.png";
    // The unnamed stream closes as this statement ends, so the file is complete before readPng
    // opens it.
    std::ofstream(file, std::ios::binary) << bytes;
    std::optional<Image> image = readPng(file.string());
    std::filesystem::remove(file);
    if (!image)
        throw std::runtime_error("the browser's picture of its viewport is no PNG");
    return *image;
}

CanvasBox Remote::canvasBox()
{
    const Json box = Json::parse(evaluate(
        "(function () { var box = document.getElementById('canvas').getBoundingClientRect();"
        " return JSON.stringify([box.left, box.top, box.right, box.bottom,"
        " devicePixelRatio]); })()"));
    // On whole pixels of the screen, as it shows the canvas and the page
    // takes its box (web/common.js).
    const double ratio = box[4].get<double>();
    // Edges are rounded, not sizes, so the right and bottom ones land on whole pixels too: at
    // ratio 2, 10.3 becomes 21 / 2 = 10.5.
    const auto shown = [&](const Json &css) { return std::round(css.get<double>() * ratio) / ratio; };
    return {shown(box[0]), shown(box[1]), shown(box[2]) - shown(box[0]),
            shown(box[3]) - shown(box[1]), ratio};
}

} // namespace harness
