#pragma once

// Pictures as PNG files: a failed check's and the tools' written out, and
// those kept in the tree read back to be compared with ones made anew.

#include <optional>
#include <string>

#include "image.h"

namespace harness {

// Writes the picture as an 8-bit RGB PNG; false when the file cannot be made.
bool writePng(const std::string &path, const Image &image);

// The picture a PNG file holds, whatever its colour type and depth, as
// 8-bit RGB; nothing when the file cannot be read or is not a PNG.
std::optional<Image> readPng(const std::string &path);

} // namespace harness
