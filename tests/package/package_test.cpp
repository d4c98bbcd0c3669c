// The Debian package: what it holds and declares, and that the binary in it
// runs to its first frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "checks.h"

using namespace harness;
namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

// Runs a command to its end; its standard output, or "" if it failed.
std::string run(const std::vector<std::string> &argv)
{
    std::string output;
    const ExitStatus status = runCommand(argv, &output);
    return status.exited && status.code == 0 ? output : "";
}

// The Debian architecture this machine builds for, as dpkg names it.
std::string architecture()
{
    std::string name = run({"dpkg", "--print-architecture"});
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

class Package : public testing::Test {
  protected:
    // The one package in the build's package folder, unpacked once.
    static void SetUpTestSuite()
    {
        scratch = std::make_unique<TempDir>();
        for (const auto &entry : fs::directory_iterator(ORVEX_PACKAGE_DIR))
            if (entry.path().extension() == ".deb")
                deb = entry.path();
        if (!deb.empty())
            run({"dpkg-deb", "-x", deb.string(), root().string()});
    }
    static void TearDownTestSuite() { scratch.reset(); }
    static fs::path root() { return scratch->path() / "root"; }
    std::string field(const std::string &name)
    {
        return run({"dpkg-deb", "-f", deb.string(), name});
    }

    static inline std::unique_ptr<TempDir> scratch;
    static inline fs::path deb;
};

} // namespace

TEST_F(Package, IsNamedForItsVersionAndArchitecture)
{
    ASSERT_FALSE(deb.empty()) << "no package in " << ORVEX_PACKAGE_DIR;
    const std::string arch = architecture();
    ASSERT_FALSE(arch.empty()) << "dpkg names no architecture";
    EXPECT_EQ(deb.filename().string(), "orvex_" ORVEX_VERSION "_" + arch + ".deb");
    EXPECT_EQ(field("Architecture"), arch + "\n");
}

TEST_F(Package, DeclaresItsLibrariesMaintainerAndSection)
{
    ASSERT_FALSE(deb.empty());
    EXPECT_THAT(field("Depends"), HasSubstr("libglut"));
    EXPECT_THAT(field("Depends"), HasSubstr("libglu"));
    EXPECT_THAT(field("Maintainer"), HasSubstr("@"));
    EXPECT_EQ(field("Section"), "graphics\n");
    EXPECT_THAT(field("Description"), HasSubstr("cube"));
}

// The library it links, and the version of freeglut's package it asks for,
// as dpkg-shlibdeps takes it from the library's shlibs file. Debian 12's
// freeglut names its library libglut.so.3.12. Known wrong, below the viewer,
// on Debian 13: its freeglut links libglut.so.3, yet its shlibs still say
// any libglut3.12 (>= 3.4.0) holds it, and Debian 12's does not
// (docs/releases.md). Expected as it is, so that this notices the fix.
TEST_F(Package, AsksForTheGlutPackageItsShlibsNameForTheLibraryItLinks)
{
    ASSERT_FALSE(deb.empty());
    const std::string linked = run({"objdump", "-p", (root() / "usr/bin/orvex").string()});
    const bool upstreamName = linked.find(" libglut.so.3\n") != std::string::npos;
    EXPECT_TRUE(upstreamName || linked.find(" libglut.so.3.12\n") != std::string::npos) << linked;
    EXPECT_THAT(field("Depends"), HasSubstr("libglut3.12 (>= 3.4.0),"))
        << (upstreamName ? "linked libglut.so.3: has Debian 13's freeglut named the version that "
                           "brought it in its shlibs? Then say so in docs/releases.md"
                         : "");
}

TEST_F(Package, HoldsTheProgramItsDesktopEntryMetadataIconAndManual)
{
    for (const std::string file :
         {"usr/bin/orvex", "usr/share/applications/" ORVEX_APP_ID ".desktop",
          "usr/share/metainfo/" ORVEX_APP_ID ".metainfo.xml",
          "usr/share/icons/hicolor/128x128/apps/orvex.png", "usr/share/man/man1/orvex.1.gz",
          "usr/share/doc/orvex/copyright", "usr/share/doc/orvex/changelog.gz"})
        EXPECT_TRUE(fs::is_regular_file(root() / file)) << file;
}

TEST_F(Package, NamesItsLicenceAndThisVersionInItsChangelogAndMetadata)
{
    std::ifstream copyright(root() / "usr/share/doc/orvex/copyright");
    const std::string text(std::istreambuf_iterator<char>(copyright), {});
    EXPECT_THAT(text, testing::StartsWith("Format: "
                                          "https://www.debian.org/doc/packaging-manuals/"
                                          "copyright-format/1.0/\n"));
    EXPECT_THAT(text, HasSubstr("\nLicense: Expat\n"));

    const std::string changelog =
        run({"gzip", "-dc", (root() / "usr/share/doc/orvex/changelog.gz").string()});
    EXPECT_THAT(changelog, testing::StartsWith("orvex (" ORVEX_VERSION ") "));

    std::ifstream metainfo(root() / "usr/share/metainfo/" ORVEX_APP_ID ".metainfo.xml");
    const std::string metadata(std::istreambuf_iterator<char>(metainfo), {});
    EXPECT_THAT(metadata, HasSubstr("<project_license>MIT</project_license>"));
    EXPECT_THAT(metadata, HasSubstr("<release version=\"" ORVEX_VERSION "\""));
}

TEST_F(Package, PackagedViewerDrawsItsFirstFrameAndCloses)
{
    Server server;
    Viewer viewer(server, {{}, {}, (root() / "usr/bin/orvex").string()});
    ASSERT_TRUE(viewer.waitFirstFrame());

    EXPECT_TRUE(showsView(viewer, View{}, testName()));
    EXPECT_TRUE(closesCleanly(viewer));
}
