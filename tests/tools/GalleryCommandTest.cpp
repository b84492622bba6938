/*
 * Tests the gallery command, which paints one photo in every style, or in every style of one
 * folder, and lays the paintings side by side on one sheet. Each test builds its arguments through
 * the gallery helper and checks four things: the sheet width that the cell size implies, that a
 * fixed seed repeats the sheet byte for byte whether it is painted in one process or with several
 * jobs, that detail passes reach every painting while the margin stays the same, and that bad
 * requests fail with a reason and create no file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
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

using osk_test::readFile;
using osk_test::runInProcess;

class GalleryCommandTest : public osk_test::CommandTest {
protected:
    GalleryCommandTest() : CommandTest(120, 80) {}

    // Puts the subcommand name first and appends the fixture's data directory and --quiet, so each
    // test passes only the arguments it is about. The command is then run in the same process.
    osk_test::CliResult gallery(std::vector<std::string> args) {
        args.insert(args.begin(), "gallery");
        args.insert(args.end(), {"--data-dir", dataDir, "--quiet"});
        return runInProcess(args);
    }

    // Share of the sheet's pixels that are neither the sheet's background nor white canvas.
    static double paintedShare(const ImageRGBA& sheet) {
        // A pixel counts as painted only if it differs from both the dark sheet colour and white.
        // This keeps the margins, the label bands and any uncovered canvas out of the share.
        long painted = 0;
        for (std::size_t i = 0; i < sheet.pixelCount(); ++i)
            painted += sheet.pixels[i] != 0xFF262626u && sheet.pixels[i] != 0xFFFFFFFFu;
        return static_cast<double>(painted) / static_cast<double>(sheet.pixelCount());
    }
};

TEST_F(GalleryCommandTest, PaintsEveryStyleIntoOneSheetAndRepeatsWithASeed) {
    const std::string first = dir.file("first.png"), second = dir.file("second.png");
    const auto result = gallery({photo, "-o", first, "--seed", "5", "--jobs", "1", "--cell", "60"});
    ASSERT_EQ(result.code, 0) << result.err;
    // With --quiet, the only thing the command prints is the path of the sheet it wrote.
    EXPECT_EQ(result.out, first + "\n");
    ImageRGBA sheet;
    ASSERT_TRUE(osk::oskaImageIO.loadImage(first, sheet));
    // Four styles of 60 x 40 side by side, each with two label lines under it.
    EXPECT_EQ(sheet.width, 12u + 4u * (60u + 12u));
    // Each painting is 60 x 40 because the 120 x 80 photo is scaled into a 60-pixel cell. The
    // sheet must be taller than that plus two 7-row label lines.
    EXPECT_GT(sheet.height, 40u + 2u * 7u);
    EXPECT_GT(paintedShare(sheet), 0.3);

    ASSERT_EQ(gallery({photo, "-o", second, "--seed", "5", "--jobs", "1", "--cell", "60"}).code, 0);
    // The second run uses the same seed and a separate output file, and must give a byte-identical
    // file. This shows the painting and the PNG encoding depend only on the arguments.
    EXPECT_TRUE(readFile(first) == readFile(second));
}

TEST_F(GalleryCommandTest, AFolderNarrowsTheSheet) {
    const std::string out = dir.file("watercolor.png");
    ASSERT_EQ(gallery({photo, "-o", out, "--folder", "watercolor", "--jobs", "1", "--cell", "60"}).code, 0);
    ImageRGBA sheet;
    ASSERT_TRUE(osk::oskaImageIO.loadImage(out, sheet));
    // Only the watercolor folder's two styles remain: 12 + 2 × 72 = 156 pixels.
    EXPECT_EQ(sheet.width, 12u + 2u * (60u + 12u));
}

TEST_F(GalleryCommandTest, PaintersInTheirOwnProcessesPaintTheSameSheet) {
    const std::string alone = dir.file("alone.png"), together = dir.file("together.png");
    ASSERT_EQ(gallery({photo, "-o", alone, "--seed", "3", "--jobs", "1", "--cell", "60"}).code, 0);
    // Runs the real executable in a child process with two jobs. The paths are wrapped in single
    // quotes so the shell passes them as single arguments. The output must still match the
    // single-job run byte for byte.
    const auto result = osk_test::runBinary("gallery '" + photo + "' -o '" + together +
                                                "' --seed 3 --jobs 2 --cell 60 --quiet --data-dir '" + dataDir + "'",
                                            dir);
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, together + "\n");
    EXPECT_TRUE(readFile(alone) == readFile(together));
}

TEST_F(GalleryCommandTest, DetailPassesReachEveryPainting) {
    const std::string detailed = dir.file("detailed.png");
    ASSERT_TRUE(osk::oskaImageIO.saveImage(detailed, osk_test::sourcePhotoCrop(120, 80),
                                           osk::EncodingFormat{osk::EncodingFormat::PNG}));
    const std::string plain = dir.file("plain.png"), passes = dir.file("passes.png");
    const std::vector<std::string> common = {"--folder", "watercolor", "--seed", "4", "--jobs", "1", "--cell", "80"};
    std::vector<std::string> args = {detailed, "-o", plain};
    args.insert(args.end(), common.begin(), common.end());
    ASSERT_EQ(gallery(args).code, 0);
    args = {detailed, "-o", passes, "--detail", "2"};
    args.insert(args.end(), common.begin(), common.end());
    ASSERT_EQ(gallery(args).code, 0);
    ImageRGBA a, b;
    ASSERT_TRUE(osk::oskaImageIO.loadImage(plain, a));
    ASSERT_TRUE(osk::oskaImageIO.loadImage(passes, b));
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    // Each painting changed; the sheet around them did not.
    const int cellWidth = 80 + 12;
    // Column c's painting spans x = 12 + c × 92 to 12 + c × 92 + 79. For column 1 that is x = 104
    // to 183. At least one pixel inside that span must differ between the runs with and without
    // detail passes.
    for (int column = 0; column < 2; ++column) {
        long changed = 0;
        for (int y = 0; y < static_cast<int>(a.height); ++y)
            for (int x = 12 + column * cellWidth; x < 12 + column * cellWidth + 80; ++x)
                changed += a.at(x, y) != b.at(x, y);
        EXPECT_GT(changed, 0) << "painting " << column;
    }
    // The 12-pixel left margin holds no painting, so it must be identical in both sheets. ASSERT
    // stops at the first differing pixel instead of reporting every one.
    for (int y = 0; y < static_cast<int>(a.height); ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(a.at(x, y), b.at(x, y));
}

TEST_F(GalleryCommandTest, BadRequestsSayWhyAndWriteNothing) {
    std::ofstream(dir.file("notes.txt")) << "not a picture";
    const std::string out = dir.file("never.png");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string says;
    };
    const Case cases[] = {
        {{photo}, 2, "-o SHEET is required"},
        {{photo, photo, "-o", out}, 2, "exactly one PHOTO"},
        {{photo, "-o", dir.file("sheet.gif")}, 2, ".gif"},
        {{photo, "-o", out, "--jobs", "0"}, 2, "--jobs"},
        {{photo, "-o", out, "--detail", "5"}, 2, "--detail"},
        {{dir.file("notes.txt"), "-o", out}, 1, "notes.txt"},
        {{photo, "-o", dir.file("no/such/folder.png")}, 1, "does not exist"},
        {{photo, "-o", out, "--folder", "Sculpture"}, 1, "'Oil painting', 'Watercolor'"},
    };
    // Usage mistakes exit with 2 and failures found while running exit with 1. In every case the
    // error text must contain the expected phrase, and never.png must not exist afterwards.
    for (const Case& c : cases) {
        const auto result = gallery(c.args);
        EXPECT_EQ(result.code, c.code) << c.args.front();
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_FALSE(std::ifstream(out).good());
    }
}

}  // namespace
