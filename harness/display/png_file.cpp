// Pictures written as PNG, and read back, with libpng.

#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace harness {

// Opens the file, then lets libpng write header, rows and end in that order. A failure after the
// opening returns false but leaves a truncated or partial file at the path.
bool writePng(const std::string &path, const Image &image)
{
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // An error in a later libpng call jumps back here with a nonzero result, so this branch cleans
    // up for them too.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.at(0, y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::optional<Image> readPng(const std::string &path)
{
    // libpng's own reader turns any colour type and depth into the one
    // format asked for, so that two encoders' files of one picture read
    // the same.
    png_image file{};
    file.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&file, path.c_str()))
        return std::nullopt;
    file.format = PNG_FORMAT_RGB;
    Image image(static_cast<int>(file.width), static_cast<int>(file.height));
    if (!png_image_finish_read(&file, nullptr, image.rgb.data(), 0, nullptr)) {
        png_image_free(&file);
        return std::nullopt;
    }
    return image;
}

} // namespace harness
