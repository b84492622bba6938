/*
 * Tests the paint command, which turns a photo into a painting file using a database in the
 * fixture's data directory. The paint helper adds --data-dir to every run. Some tests call the
 * real executable instead, to cover several jobs and a clean exit. The tests check canvas coverage
 * and size, byte-identical output for a repeated seed and style, that --detail 0 matches a run
 * with no --detail, how the size and background options act, which inputs are refused and with
 * which exit code, and the listing of styles.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "domain/Atelier.h"
#include "image/OskaImageIO.h"
#include "support/AtelierFixture.h"
#include "support/StrokeFixtures.h"
#include "support/TestSupport.h"

using osk::ImageRGBA;

namespace {

namespace fs = std::filesystem;
using osk_test::lineCount;
using osk_test::readFile;
using osk_test::runInProcess;

// Each test paints with a database of its own, placed from a small template.
class PaintCommandTest : public osk_test::CommandTest {
protected:
    PaintCommandTest() : CommandTest(160, 120) {}

    // Unlike the gallery helper, this one does not add --quiet. Tests that read stderr therefore
    // see everything the command prints.
    osk_test::CliResult paint(std::vector<std::string> args) {
        args.insert(args.begin(), "paint");
        args.insert(args.end(), {"--data-dir", dataDir});
        return runInProcess(args);
    }

    // Counts every pixel that is not pure white, so 0.97 means at most 3% of the canvas was left
    // unpainted.
    static double paintedShare(const ImageRGBA& painting) {
        long painted = 0;
        for (uint32_t y = 0; y < painting.height; ++y)
            for (uint32_t x = 0; x < painting.width; ++x)
                if (painting.at(static_cast<int>(x), static_cast<int>(y)) != 0xFFFFFFFFu) ++painted;
        return static_cast<double>(painted) / static_cast<double>(painting.pixelCount());
    }
};

TEST_F(PaintCommandTest, PaintsAPhotoUntilItIsCovered) {
    const std::string out = dir.file("painting.png");
    const auto result = paint({photo, "-o", out, "--seed", "7"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, out + "\n");
    ImageRGBA painting;
    ASSERT_TRUE(osk::oskaImageIO.loadImage(out, painting));
    // The result matches the 160 x 120 size given to the fixture, because no --size or --max-side
    // option was passed.
    EXPECT_EQ(painting.width, 160u);
    EXPECT_EQ(painting.height, 120u);
    EXPECT_GE(paintedShare(painting), 0.97);
    // The user's database was placed from the template on first use.
    EXPECT_TRUE(fs::exists(dataDir + "/ae.db"));
    // No workspace is kept for a command-line run.
    for (const auto& entry : fs::directory_iterator(dataDir))
        EXPECT_EQ(entry.path().filename().string().rfind("workspace_", 0), std::string::npos);
}

TEST_F(PaintCommandTest, ASeedRepeatsTheSamePaintingByteForByte) {
    const std::string first = dir.file("first.png"), second = dir.file("second.png"), other = dir.file("other.png");
    // The first two runs spell the style in different letter case, so style names must match
    // without regard to case. The third gives only the style name without its folder and changes
    // the seed, and its file must differ.
    ASSERT_EQ(paint({photo, "-o", first, "--seed", "11", "--style", "Watercolor/Dry brush"}).code, 0);
    ASSERT_EQ(paint({photo, "-o", second, "--seed", "11", "--style", "watercolor/dry brush"}).code, 0);
    ASSERT_EQ(paint({photo, "-o", other, "--seed", "12", "--style", "Dry brush"}).code, 0);
    EXPECT_TRUE(readFile(first) == readFile(second));
    EXPECT_FALSE(readFile(first) == readFile(other));
}

TEST_F(PaintCommandTest, DetailZeroIsTheSingleRunAndPassesAddToIt) {
    // A photograph with detail smaller than the strokes.
    const std::string detailed = dir.file("detailed.png");
    ASSERT_TRUE(osk::oskaImageIO.saveImage(detailed, osk_test::sourcePhotoCrop(160, 120),
                                           osk::EncodingFormat{osk::EncodingFormat::PNG}));
    const std::string plain = dir.file("plain.png"), zero = dir.file("zero.png"), two = dir.file("two.png");
    // The run with no --detail option and the run with --detail 0 must be byte-identical. Only a
    // nonzero count adds passes that change the result.
    ASSERT_EQ(paint({detailed, "-o", plain, "--seed", "3"}).code, 0);
    ASSERT_EQ(paint({detailed, "-o", zero, "--seed", "3", "--detail", "0"}).code, 0);
    const auto result = paint({detailed, "-o", two, "--seed", "3", "--detail", "2"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_TRUE(readFile(plain) == readFile(zero));
    EXPECT_FALSE(readFile(plain) == readFile(two));
    // The program paints the same and leaves cleanly with its core still open.
    const std::string program = dir.file("program.png");
    // Runs the same detail-2 painting as a separate program with --quiet. It must exit with 0,
    // print nothing on stderr, and write the same bytes as the in-process run.
    const auto run = osk_test::runBinary("paint '" + detailed + "' -o '" + program +
                                             "' --seed 3 --detail 2 --quiet --data-dir '" + dataDir + "'",
                                         dir);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(readFile(program) == readFile(two));
    ImageRGBA painting;
    ASSERT_TRUE(osk::oskaImageIO.loadImage(two, painting));
    EXPECT_EQ(painting.width, 160u);
    EXPECT_GE(paintedShare(painting), 0.97);
}

TEST_F(PaintCommandTest, OptionsShapeTheCanvas) {
    const std::string out = dir.file("small.bmp");
    // --steps 2 limits the painting to two rounds, so strokes cannot cover the 80 x 50 canvas and
    // the background colour stays visible.
    ASSERT_EQ(paint({photo, "-o", out, "--size", "80x50", "--steps", "2", "--area", "5", "--seed", "3", "--background", "#102030"}).code, 0);
    ImageRGBA painting;
    ASSERT_TRUE(osk::oskaImageIO.loadImage(out, painting));
    EXPECT_EQ(painting.width, 80u);
    EXPECT_EQ(painting.height, 50u);
    // Two points: most of the canvas keeps its colour.
    long background = 0;
    // #102030 stores red in the low byte, so it is compared as 0xFF302010u. That is the same
    // packing makeTestPhoto uses in the strokes tests. More than a quarter of the 4000 pixels must
    // keep it.
    for (uint32_t i = 0; i < painting.pixelCount(); ++i) background += painting.pixels[i] == 0xFF302010u;
    EXPECT_GT(background, static_cast<long>(painting.pixelCount() / 4));

    const std::string shrunk = dir.file("shrunk.jpg");
    // --max-side 40 scales the longer side of the 160 x 120 photo to 40 and keeps the aspect
    // ratio, so the result is 40 x 120 × 40 / 160 = 30.
    ASSERT_EQ(paint({photo, "-o", shrunk, "--max-side", "40", "--on-photo", "--steps", "2"}).code, 0);
    ImageRGBA small;
    ASSERT_TRUE(osk::oskaImageIO.loadImage(shrunk, small));
    EXPECT_EQ(small.width, 40u);
    EXPECT_EQ(small.height, 30u);
}

TEST_F(PaintCommandTest, BadInputFailsWithOneLineAndWritesNothing) {
    std::ofstream(dir.file("notes.txt")) << "not a picture";
    // A PNG header that announces a picture far over the size limit.
    std::ofstream(dir.file("huge.png"), std::ios::binary)
        << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x75\x30\0\0\x75\x30\x08\x06\0\0\0", 29);
    const std::string out = dir.file("never.png");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string says;
    };
    const Case cases[] = {
        {{dir.file("missing.jpg"), "-o", out}, 1, "missing.jpg"},
        {{dir.file("notes.txt"), "-o", out}, 1, "notes.txt"},
        {{dir.path(), "-o", out}, 1, "is a folder"},
        {{dir.file("huge.png"), "-o", out}, 1, "huge.png"},
        {{photo, "-o", dir.file("no/such/folder/out.png")}, 1, "does not exist"},
        {{photo, "-o", out, "--style", "Oil/Impastoo"}, 2, "Oil painting/Impasto"},
        {{photo, "-o", out, "--size", "0x0"}, 2, "--size"},
        {{photo, "-o", out, "--frobnicate"}, 2, "--frobnicate"},
        {{photo, "-o", dir.file("out.gif")}, 2, "out.gif"},
        {{photo}, 2, "-o OUT"},
        {{photo, "-o", out, "--coverage", "1.5"}, 2, "--coverage"},
        {{photo, "-o", out, "--detail", "9"}, 2, "--detail"},
        {{photo, "-o", out, "--background", "red"}, 2, "#RRGGBB"},
    };
    // Exit code 1 marks input that could not be painted, and code 2 marks a malformed command
    // line. Only code 1 failures must fit on one line of stderr. For the misspelled style, the
    // message must suggest the closest full style name.
    for (const Case& c : cases) {
        const auto result = paint(c.args);
        EXPECT_EQ(result.code, c.code) << c.args[0] << "\n" << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        if (c.code == 1) {
            EXPECT_EQ(lineCount(result.err), 1) << result.err;
        }
        // c.args[0] names the case in the failure message. The shared output path must never
        // appear, whether the command failed while parsing or while painting.
        EXPECT_FALSE(fs::exists(out)) << c.args[0];
    }
}

TEST_F(PaintCommandTest, StylesListsEveryFolderAndMarksTheDefault) {
    const auto result = runInProcess({"styles", "--data-dir", dataDir});
    ASSERT_EQ(result.code, 0) << result.err;
    // Each folder name heads its own line. Its styles follow indented by four columns, and the
    // default style replaces the first two spaces with "* ".
    EXPECT_NE(result.out.find("Oil painting\n  * Oil painting/Impasto\n    Oil painting/Broad strokes\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("    Watercolor/Dry brush\n"), std::string::npos) << result.out;
}

TEST_F(PaintCommandTest, SeveralPhotosArePaintedIntoAFolderInParallel) {
    const std::string second = dir.file("second.png");
    fs::copy_file(photo, second);
    const std::string outDir = dir.file("paintings");
    // When -o names a directory and several photos are given, each painting is named after its
    // photo's file name with the --format extension, so photo.png becomes photo.jpg.
    const auto result = osk_test::runBinary("paint '" + photo + "' '" + second + "' -o '" + outDir +
                                                "' --jobs 2 --steps 5 --format jpg --data-dir '" + dataDir + "'",
                                            dir);
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_TRUE(fs::exists(outDir + "/photo.jpg"));
    EXPECT_TRUE(fs::exists(outDir + "/second.jpg"));
}

}  // namespace
