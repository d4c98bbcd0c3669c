// How scripts/pictures tells a picture that changed from one that did not:
// by the pixels the two PNG files hold, whoever encoded them, every pixel
// counting, the web page's status lines below its canvas too. Those are
// drawn in the browsers' pinned font, which no setting of the machine's or
// its user's moves, so that they differ only where the lines do.

#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "launchers/browser.h"
#include "model.h"
#include "picture_change.h"
#include "png_file.h"
#include "process.h"

namespace {

using harness::Image;

// The picture of the page kept in the tree, the canvas with the status
// lines below it, which each case edits as a run of the tour might.
const std::string pagePicture = ORVEX_PAGE_PICTURE;

std::string bytesOf(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The page's background, around the canvas and behind the lines.
bool isPageBackground(const Image &image, int x, int y)
{
    const harness::Colour page = harness::browserWays().aroundTheDrawing;
    const std::uint8_t *p = image.at(x, y);
    return p[0] == page.r && p[1] == page.g && p[2] == page.b;
}

// A pixel of the status lines: the first below the canvas that is not the
// page's background, at the edge of a letter, where antialiasing shows.
std::pair<int, int> statusLinePixel(const Image &image)
{
    for (int y = harness::windowHeight; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (!isPageBackground(image, x, y))
                return {x, y};
    return {-1, -1};
}

// Pixels a case changes: the cube's at the canvas's centre, the picture's
// first and last (the status box's corner), and one of the status lines.
std::pair<int, int> cubeCentre(const Image &image)
{
    return {image.width / 2, harness::windowHeight / 2};
}
std::pair<int, int> firstPixel(const Image &)
{
    return {0, 0};
}
std::pair<int, int> lastPixel(const Image &image)
{
    return {image.width - 1, image.height - 1};
}

// One channel of one pixel a level brighter (or darker, at the top).
void nudge(Image &image, int x, int y)
{
    std::uint8_t &green = image.at(x, y)[1];
    green = green == 255 ? 254 : green + 1;
}

// The status box scrolled on by a line of its 12px type (web/orvex.html):
// other lines where each one was, as a change of what they say shows.
void scrollLines(Image &image)
{
    const int line = 17;
    for (int y = harness::windowHeight; y + line < image.height; ++y)
        std::copy(image.at(0, y + line), image.at(0, y + line) + image.width * 3, image.at(0, y));
}

// The same pixels as writePng writes them, through libpng's other writer,
// with an alpha channel, wholly opaque: other bytes.
bool writeAsRgba(const std::string &path, const Image &image)
{
    std::vector<png_byte> rgba;
    for (size_t i = 0; i < image.rgb.size(); i += 3)
        rgba.insert(rgba.end(), {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2], 255});
    png_image file{};
    file.version = PNG_IMAGE_VERSION;
    file.width = static_cast<png_uint_32>(image.width);
    file.height = static_cast<png_uint_32>(image.height);
    file.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&file, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// What orvex-picture-change, which scripts/pictures asks, says of the two
// pictures: its exit status (0 to keep, 1 to replace) and its line.
struct Said {
    harness::ExitStatus status;
    std::string line;
};
Said pictureChangeSays(const std::filesystem::path &kept, const std::filesystem::path &made,
                       const std::filesystem::path &scratch)
{
    const std::filesystem::path out = scratch / "said.out";
    harness::Child program({ORVEX_PICTURE_CHANGE, kept.string(), made.string()}, {}, out.string(),
                           (scratch / "said.err").string());
    Said said{program.wait(harness::milliseconds(60000)), ""};
    said.line = harness::readFile(out);
    return said;
}

struct Made {
    const char *name;
    // How the picture made anew differs from the one kept, if at all.
    std::function<void(Image &)> edit;
    bool otherEncoder = false;
    bool changed = false;
    bool resized = false;
    // Where only one pixel changed, which one.
    std::pair<int, int> (*onlyPixel)(const Image &) = nullptr;
};

void PrintTo(const Made &made, std::ostream *out)
{
    *out << made.name;
}

class PictureChanges : public testing::TestWithParam<Made> {};

TEST_P(PictureChanges, AreToldByTheirPixels)
{
    const Made &made = GetParam();
    const std::optional<Image> kept = harness::readPng(pagePicture);
    ASSERT_TRUE(kept) << "cannot read " << pagePicture;
    ASSERT_EQ(kept->height, harness::windowHeight + 120) << "not the page with its status box";
    ASSERT_NE(statusLinePixel(*kept).first, -1) << pagePicture << " shows no status lines";
    Image anew = *kept;
    made.edit(anew);

    const harness::TempDir scratch;
    const std::string path = (scratch.path() / "made.png").string();
    ASSERT_TRUE(made.otherEncoder ? writeAsRgba(path, anew) : harness::writePng(path, anew));
    if (made.otherEncoder) {
        ASSERT_NE(bytesOf(path), bytesOf(pagePicture)) << "the other encoder wrote the same bytes";
    }
    const std::optional<Image> read = harness::readPng(path);
    ASSERT_TRUE(read);

    const harness::PictureChange change = harness::pictureChange(*kept, *read);
    EXPECT_EQ(change.changed(), made.changed) << change.describe();
    EXPECT_EQ(change.resized, made.resized) << change.describe();
    const Said said = pictureChangeSays(pagePicture, path, scratch.path());
    EXPECT_TRUE(said.status.exited && said.status.code == (made.changed ? 1 : 0))
        << said.status.describe() << ": " << said.line;
    EXPECT_EQ(said.line.rfind(change.describe(), 0), 0u) << said.line;
    if (made.onlyPixel) {
        const auto [x, y] = made.onlyPixel(*kept);
        EXPECT_EQ(change.pixels, 1) << change.describe();
        EXPECT_EQ(std::vector({change.left, change.top, change.right, change.bottom}),
                  std::vector({x, y, x, y}))
            << change.describe();
    }
}

// One level of one channel changed at the one pixel `where` names.
Made onePixel(const char *name, std::pair<int, int> (*where)(const Image &))
{
    return {.name = name,
            .edit =
                [where](Image &image) {
                    const auto [x, y] = where(image);
                    nudge(image, x, y);
                },
            .changed = true,
            .onlyPixel = where};
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureChanges,
    testing::Values(
        Made{.name = "WrittenAgainAsItWas", .edit = [](Image &) {}},
        Made{.name = "TheSamePixelsInOtherBytes", .edit = [](Image &) {}, .otherEncoder = true},
        onePixel("ALevelOfTheCube", cubeCentre), onePixel("ALevelOfTheFirstPixel", firstPixel),
        onePixel("ALevelOfTheLastPixel", lastPixel),
        onePixel("ALevelOfAStatusLinesAntialiasing", statusLinePixel),
        Made{.name = "OtherStatusLines", .edit = scrollLines, .changed = true},
        Made{.name = "OneRowFewer",
             .edit =
                 [](Image &image) {
                     image.height -= 1;
                     image.rgb.resize(image.rgb.size() - static_cast<size_t>(image.width) * 3);
                 },
             .changed = true,
             .resized = true},
        Made{.name = "TheSamePixelsInAnotherShape",
             .edit = [](Image &image) { std::swap(image.width, image.height); },
             .changed = true,
             .resized = true}),
    [](const testing::TestParamInfo<Made> &info) { return std::string(info.param.name); });

// What is no picture to keep: the script puts the new one in its place.
struct NoPicture {
    const char *name;
    std::function<void(const std::filesystem::path &)> make;
};

void PrintTo(const NoPicture &none, std::ostream *out)
{
    *out << none.name;
}

class NoPictureKept : public testing::TestWithParam<NoPicture> {};

TEST_P(NoPictureKept, IsReplaced)
{
    const harness::TempDir scratch;
    const std::filesystem::path path = scratch.path() / "kept.png";
    GetParam().make(path);
    EXPECT_FALSE(harness::readPng(path.string()));
    const Said said = pictureChangeSays(path, pagePicture, scratch.path());
    EXPECT_TRUE(said.status.exited && said.status.code == 1) << said.status.describe();
    EXPECT_EQ(said.line, "no picture there to keep\n");
}

// Nor is it a picture made anew: the script stops there, replacing nothing.
TEST_P(NoPictureKept, AsTheOneMadeStopsTheScript)
{
    const harness::TempDir scratch;
    const std::filesystem::path path = scratch.path() / "made.png";
    GetParam().make(path);
    const Said said = pictureChangeSays(pagePicture, path, scratch.path());
    EXPECT_TRUE(said.status.exited && said.status.code == 2) << said.status.describe();
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, NoPictureKept,
    testing::Values(NoPicture{.name = "Missing", .make = [](const auto &) {}},
                    NoPicture{.name = "Empty",
                              .make = [](const auto &path) { std::ofstream{path}; }},
                    NoPicture{.name = "Cut",
                              .make =
                                  [](const auto &path) {
                                      const std::string bytes = bytesOf(pagePicture);
                                      std::ofstream(path, std::ios::binary)
                                          << bytes.substr(0, bytes.size() / 2);
                                  }},
                    NoPicture{.name = "NotAPicture",
                              .make = [](const auto &path) { std::ofstream(path) << "P3 1 1\n"; }}),
    [](const testing::TestParamInfo<NoPicture> &info) { return std::string(info.param.name); });

// What fontconfig gives a browser for text asked in `family`: its family,
// its file and each setting that moves its pixels, with the environment
// `env`, whose HOME and XDG_CONFIG_HOME are `home`.
std::string fontFor(const std::string &family, const std::filesystem::path &home,
                    std::vector<std::string> env)
{
    env.push_back("HOME=" + home.string());
    env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    const std::filesystem::path out = home / "fc-match.out";
    harness::Child query({"fc-match", "-f",
                          "%{family[0]} %{file} antialias=%{antialias} hinting=%{hinting} "
                          "hintstyle=%{hintstyle} autohint=%{autohint} rgba=%{rgba} "
                          "lcdfilter=%{lcdfilter} embeddedbitmap=%{embeddedbitmap}",
                          family},
                         env, out.string(), (home / "fc-match.err").string());
    const harness::ExitStatus status = query.wait(harness::milliseconds(60000));
    if (!status.exited || status.code != 0)
        return "fc-match " + status.describe() + ": " + harness::readFile(home / "fc-match.err");
    return harness::readFile(out);
}

// A user who would have every page's text otherwise: another monospace,
// subpixel colours, full hinting, no antialiasing.
void configureOtherwise(const std::filesystem::path &home)
{
    std::filesystem::create_directories(home / "config" / "fontconfig");
    std::ofstream(home / "config" / "fontconfig" / "fonts.conf") << R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="strong"><family>monospace</family><prefer><family>Nimbus Mono PS</family></prefer></alias>
  <match target="font">
    <edit name="rgba" mode="assign"><const>rgb</const></edit>
    <edit name="hintstyle" mode="assign"><const>hintfull</const></edit>
    <edit name="antialias" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)";
}

class PinnedFonts : public testing::TestWithParam<const char *> {};

TEST_P(PinnedFonts, GiveTheirFontAndSettingsWhateverTheUserConfigures)
{
    const harness::TempDir scratch;
    const std::filesystem::path home = scratch.path() / "home";
    configureOtherwise(home);
    const std::string pin = harness::pinnedFonts(scratch.path());
    const std::filesystem::path font = scratch.path() / "fonts" / "DejaVuSansMono.ttf";
    EXPECT_EQ(fontFor(GetParam(), home, {pin}),
              "DejaVu Sans Mono " + font.string() +
                  " antialias=True hinting=True hintstyle=1 autohint=False rgba=5 lcdfilter=1 "
                  "embeddedbitmap=False");
}

INSTANTIATE_TEST_SUITE_P(Fonts, PinnedFonts,
                         testing::Values("monospace", "Nimbus Mono PS", "serif"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             std::erase(name, ' ');
                             return name;
                         });

// Without the pin, that user's settings do reach the browser: what the pin
// stands against is real.
TEST(PinnedFonts, TheUsersSettingsReachABrowserWithout)
{
    const harness::TempDir scratch;
    configureOtherwise(scratch.path());
    const std::string font = fontFor("monospace", scratch.path(), {});
    EXPECT_NE(font.find(" antialias=False "), std::string::npos) << font;
    EXPECT_NE(font.find(" hintstyle=3 "), std::string::npos) << font;
    EXPECT_NE(font.find(" rgba=1 "), std::string::npos) << font;
}

} // namespace
