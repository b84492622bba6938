/*
 * Drives the corvina command line. In-process runs check the help text, usage errors with exit
 * code 2, and one-line read errors with code 1. They also check the pictures the features command
 * writes. runBinary starts the built program through the shell, to check that the real exit status
 * matches. File tests work in a TempDir with a two-tone step photo, whose single vertical edge
 * gives known expectations for the edge and lightness pictures.
 */
#include <gtest/gtest.h>


#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "Command.h"
#include "image/OskaImageIO.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using osk::ImageRGBA;

namespace {

using osk_test::lineCount;
using osk_test::readFile;
using osk_test::runBinary;
using osk_test::runInProcess;
using Result = osk_test::CliResult;

// A dark left half and a light right half: one vertical edge at column 48.
std::string writeStepPhoto(const osk_test::TempDir& dir) {
    // Every row is the same, so the expected edge is one straight column, 64 rows tall.
    ImageRGBA photo(96, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) photo.at(x, y) = x < 48 ? 0xFF302820u : 0xFFE0E8F0u;
    const std::string path = dir.file("step.png");
    if (!osk::oskaImageIO.saveImage(path, photo, osk::EncodingFormat{osk::EncodingFormat::PNG})) return "";
    return path;
}

// The six files the features command must write; both the in-process and binary tests check each
// one.
const char* const kPictures[] = {"direction.png", "orientation.png", "edges.png",
                                 "magnitude.png", "lightness.png",   "hue-saturation.png"};

}  // namespace

TEST(CorvinaCli, HelpListsCommandsAndExplainsEach) {
    const Result overview = runInProcess({"--help"});
    EXPECT_EQ(overview.code, 0);
    EXPECT_NE(overview.out.find("features"), std::string::npos);

    // No arguments is a usage error: code 2, with the usage text on the error stream, unlike
    // --help, which prints to out with code 0.
    const Result bare = runInProcess({});
    EXPECT_EQ(bare.code, 2);
    EXPECT_NE(bare.err.find("Usage: corvina COMMAND"), std::string::npos);

    // Three spellings of per-command help, including -h after a photo, all give code 0 and the
    // command's own usage line.
    for (const auto& args : {std::vector<std::string>{"features", "--help"}, {"help", "features"},
                             {"features", "photo.jpg", "-h"}}) {
        const Result help = runInProcess(args);
        EXPECT_EQ(help.code, 0);
        EXPECT_NE(help.out.find("Usage: corvina features PHOTO --out DIR"), std::string::npos);
    }

    const Result unknown = runInProcess({"paintall", "x.jpg"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("unknown command 'paintall'"), std::string::npos);
}

TEST(CorvinaCli, MalformedCommandLinesAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each case pairs a malformed line with a fragment of the expected stderr message. The
    // separate form --spacing 1 and the joined form --spacing=12px expect the same message.
    const Case cases[] = {
        {{"features"}, "which photo?"},
        {{"features", "a.png"}, "--out DIR is required"},
        {{"features", "a.png", "b.png", "--out", "d"}, "one photo at a time"},
        {{"features", "a.png", "--out"}, "--out needs a value"},
        {{"features", "a.png", "--out", "d", "--colour"}, "unknown option '--colour'"},
        {{"features", "a.png", "--out", "d", "--spacing", "1"}, "--spacing wants a whole number"},
        {{"features", "a.png", "--out", "d", "--spacing=12px"}, "--spacing wants a whole number"},
    };
    for (const Case& c : cases) {
        const Result r = runInProcess(c.args);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(CorvinaCli, UnreadablePhotosGiveOneLineErrors) {
    osk_test::TempDir dir;
    // The file starts with PNG signature bytes followed by text, so it must be reported as
    // undecodable, not as missing.
    std::ofstream(dir.file("garbage.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n this is not a picture";
    fs::create_directory(dir.file("folder.jpg"));
    struct Case {
        std::string photo;
        const char* message;
    };
    const Case cases[] = {
        {dir.file("missing.jpg"), "no such file"},
        {dir.file("folder.jpg"), "is a folder"},
        {dir.file("garbage.png"), "not a picture this program can decode"},
    };
    for (const Case& c : cases) {
        const Result r = runInProcess({"features", c.photo, "--out", dir.file("out")});
        EXPECT_EQ(r.code, 1) << c.photo;
        // lineCount counts newlines, so 1 means a single terminated line.
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.photo), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir.file("out")));  // nothing written for a photo that cannot be read
}

TEST(CorvinaCli, FeaturesWritesPicturesOfTheFieldAndEdges) {
    osk_test::TempDir dir;
    const std::string photo = writeStepPhoto(dir);
    ASSERT_FALSE(photo.empty());
    // The nested path does not exist yet, so success requires the command to create the
    // intermediate folders.
    const std::string out = dir.file("pictures/nested");

    const Result r = runInProcess({"features", photo, "--out", out, "--spacing", "8"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Progress goes to stderr as a fixed list of percentages after the photo size.
    EXPECT_NE(r.err.find("96 x 64 pixels: 0% 5% 10% 20% 50% 60% 90% 100%"), std::string::npos) << r.err;
    for (const char* name : kPictures) {
        EXPECT_NE(r.out.find(name), std::string::npos);
        ImageRGBA picture;
        ASSERT_TRUE(osk::oskaImageIO.loadImage(out + "/" + name, picture)) << name;
        EXPECT_EQ(picture.width, 96u);
        EXPECT_EQ(picture.height, 64u);
    }

    // The thinned edge runs down the step and nowhere else.
    ImageRGBA edges;
    ASSERT_TRUE(osk::oskaImageIO.loadImage(out + "/edges.png", edges));
    int nearStep = 0, elsewhere = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            if ((edges.at(x, y) & 0xff) == 0xff) (std::abs(x - 48) <= 2 ? nearStep : elsewhere)++;
    EXPECT_GE(nearStep, 40);
    EXPECT_EQ(elsewhere, 0);

    // The lightness picture keeps the photo's two levels and its orientation.
    ImageRGBA lightness;
    ASSERT_TRUE(osk::oskaImageIO.loadImage(out + "/lightness.png", lightness));
    // (5,5) lies in the dark half and (90,60) in the light half.
    EXPECT_LT(lightness.at(5, 5) & 0xff, 0x40u);
    EXPECT_GT(lightness.at(90, 60) & 0xff, 0xC0u);
}

TEST(CorvinaCli, OutputFolderThatCannotBeCreated) {
    osk_test::TempDir dir;
    const std::string photo = writeStepPhoto(dir);
    ASSERT_FALSE(photo.empty());
    // A plain file at the output path must make folder creation fail and stay unchanged.
    std::ofstream(dir.file("taken")) << "a file, not a folder";
    const Result r = runInProcess({"features", photo, "--out", dir.file("taken")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot create the folder"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(dir.file("taken")), "a file, not a folder");
}

TEST(CorvinaCli, TheProgramExitsWithTheCommandsCode) {
    osk_test::TempDir dir;
    // Paths are single-quoted because runBinary hands the argument text to the shell unchanged.
    const Result missing = runBinary("features '" + dir.file("nope.jpg") + "' --out '" + dir.file("o") + "'", dir);
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(lineCount(missing.err), 1) << missing.err;
    EXPECT_NE(missing.err.find("no such file"), std::string::npos);

    const std::string photo = writeStepPhoto(dir);
    ASSERT_FALSE(photo.empty());
    // -o is accepted as the short form of --out.
    const Result ok = runBinary("features '" + photo + "' -o '" + dir.file("o") + "'", dir);
    EXPECT_EQ(ok.code, 0) << ok.err;
    for (const char* name : kPictures) EXPECT_TRUE(fs::exists(dir.file(std::string("o/") + name))) << name;

    EXPECT_EQ(runBinary("--help", dir).code, 0);
    EXPECT_EQ(runBinary("features", dir).code, 2);
}
