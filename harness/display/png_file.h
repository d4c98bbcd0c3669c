#pragma once

// Pictures written out as PNG files: a failed check's, and the tools'.

#include <string>

#include "image.h"

namespace harness {

// Writes the picture as an 8-bit RGB PNG; false when the file cannot be made.
bool writePng(const std::string &path, const Image &image);

} // namespace harness
