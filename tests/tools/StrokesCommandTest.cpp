/*
 * Tests the stroke sheet and the strokes command that writes it, plus the small bitmap font that
 * labels the sheet. paintStrokeSheet crops a photo and paints a few strokes of each style into its
 * own non-overlapping cell on one image. It records each cell's rectangle, label, number and
 * stroke count. The command tests check two things: that the PNG and the caption text written from
 * that sheet repeat for a seed, and that bad paths and malformed arguments fail in one line. The
 * font tests check glyph shapes, widths, the upward row order and clipping when drawText draws
 * outside the image.
 */
#include <gtest/gtest.h>


#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "Command.h"
#include "StrokesCommand.h"
#include "TinyFont.h"
#include "image/OskaImageIO.h"
#include "support/TestSupport.h"

using osk::ImageRGBA;
using osk::Rect;

namespace {

using osk_test::lineCount;
using osk_test::readFile;
using osk_test::runInProcess;
using Result = osk_test::CliResult;

// Smooth colour ramps crossed by stripes: every stroke samples colours that
// differ from stroke to stroke and from the canvas it lands on.
ImageRGBA makeTestPhoto(int width, int height) {
    // Red rises with x and green with y. For width 200, x = 100 gives 255 × 100 / 199 = 128. Blue
    // alternates between 200 and 40 in diagonal bands where x + y runs 0–11, 12–23, and so on.
    // Width and height must be at least 2, because both are divided by one less than themselves.
    ImageRGBA photo(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t r = static_cast<uint32_t>(255 * x / (width - 1));
            const uint32_t g = static_cast<uint32_t>(255 * y / (height - 1));
            const uint32_t b = ((x + y) / 12) % 2 ? 40u : 200u;
            photo.at(x, y) = 0xFF000000u | b << 16 | g << 8 | r;
        }
    return photo;
}

std::string writePhoto(const osk_test::TempDir& dir, const ImageRGBA& photo, const std::string& name) {
    const std::string path = dir.file(name);
    // EXPECT rather than ASSERT, so a failed save is recorded but the path is still returned and
    // the test goes on.
    EXPECT_TRUE(osk::oskaImageIO.saveImage(path, photo, osk::EncodingFormat{osk::EncodingFormat::PNG}));
    return path;
}

int differingPixels(const ImageRGBA& a, const ImageRGBA& b) {
    int count = 0;
    // Compares pixel by pixel over a's pixel count, so b must be at least as large as a.
    for (size_t i = 0; i < a.pixelCount(); ++i) count += a.pixels[i] != b.pixels[i];
    return count;
}

bool inside(const Rect<int>& inner, const Rect<int>& outer) {
    // The edges are inclusive: a rectangle's width is right − left + 1, so a rectangle touching
    // the outer edge still counts as inside.
    return inner.left() >= outer.left() && inner.top() >= outer.top() && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

bool overlap(const Rect<int>& a, const Rect<int>& b) {
    // The comparisons use <=, so two rectangles that share even one edge pixel overlap. Cells must
    // therefore be separated by at least one pixel.
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

}  // namespace

// --- the sheet ---------------------------------------------------------------

TEST(StrokeSheet, EveryCellPaintsSomeStrokesOverItsCropAndNothingElse) {
    const ImageRGBA photo = makeTestPhoto(200, 150);
    const corvina::StrokeSheet sheet = corvina::paintStrokeSheet(photo, 42);

    // A photo smaller than the largest cell is used whole.
    EXPECT_EQ(sheet.crop, Rect<int>(0, 0, 199, 149));
    // The canvas that strokeSheetCanvas returns for the crop is what a cell holds before any
    // strokes. Counting the pixels that differ from it measures how much the strokes covered.
    const ImageRGBA canvas = corvina::strokeSheetCanvas(ImageRGBA(photo, sheet.crop));
    // The test expects 30 cells, one per style.
    ASSERT_EQ(sheet.cells.size(), 30u);

    std::set<std::string> labels;
    for (const corvina::StrokeSheetCell& cell : sheet.cells) {
        SCOPED_TRACE(cell.label);
        labels.insert(cell.label);
        ASSERT_TRUE(inside(cell.picture, sheet.image.extent()));
        // Each cell is exactly the size of the crop, here the whole 200 x 150 photo.
        ASSERT_EQ(cell.picture.right() - cell.picture.left() + 1, 200);
        ASSERT_EQ(cell.picture.bottom() - cell.picture.top() + 1, 150);
        for (const corvina::StrokeSheetCell& other : sheet.cells)
            if (other.number != cell.number) {
                EXPECT_FALSE(overlap(cell.picture, other.picture)) << other.label;
            }

        EXPECT_GT(cell.strokesPainted, 0);
        const ImageRGBA painted(sheet.image, cell.picture);
        const int changed = differingPixels(painted, canvas);
        // Strokes show, but a handful of strokes never covers the whole crop.
        EXPECT_GE(changed, 30);
        // At least 30 pixels must change, but fewer than 60% of the crop, so the strokes are
        // visible without covering the cell.
        EXPECT_LT(changed, static_cast<int>(canvas.pixelCount()) * 6 / 10);
    }
    // Equal set and vector sizes mean no two cells share a label.
    EXPECT_EQ(labels.size(), sheet.cells.size());

    // The sheet is as large as its cells plus a small margin: nothing cut
    // off, no empty band.
    int right = 0, bottom = static_cast<int>(sheet.image.height);
    // Row 0 is the visually lowest row, so the smallest top() across cells belongs to the bottom
    // row of pictures. The largest right() belongs to the rightmost column.
    for (const corvina::StrokeSheetCell& cell : sheet.cells) {
        right = std::max(right, cell.picture.right());
        bottom = std::min(bottom, cell.picture.top());
    }
    // Between 1 and 16 pixels must lie to the right of the last column and below the lowest row:
    // something is there, but no wide empty band.
    const int rightMargin = static_cast<int>(sheet.image.width) - 1 - right;
    EXPECT_GT(rightMargin, 0);
    EXPECT_LE(rightMargin, 16);
    EXPECT_GT(bottom, 0);
    EXPECT_LE(bottom, 16);
}

TEST(StrokeSheet, LargePhotoShowsItsCentreAndLabelsSitAboveTheirPictures) {
    const ImageRGBA photo = makeTestPhoto(601, 400);
    const corvina::StrokeSheet sheet = corvina::paintStrokeSheet(photo, 3);
    // The crop is the largest cell, 240 x 160, centred: (601 − 240) / 2 = 180 after rounding down,
    // and (400 − 160) / 2 = 120.
    EXPECT_EQ(sheet.crop, Rect<int>(180, 120, 419, 279));

    // Cells run left to right in rows, and above each picture (higher image
    // rows) there is label text in the strip between it and the row above.
    for (const corvina::StrokeSheetCell& cell : sheet.cells) {
        SCOPED_TRACE(cell.label);
        // The rows just past a picture's bottom() are higher in the image, which is visually above
        // the picture.
        const int strip = cell.picture.bottom() + 1;
        int labelPixels = 0;
        // Scans a band as tall as text drawn at scale 2 plus 3 rows, stopping at the top of the
        // image. It counts label-coloured pixels across the picture's width, and more than 20 of
        // them means a label is there.
        for (int y = strip; y < strip + corvina::textHeight(2) + 3 && y < static_cast<int>(sheet.image.height); ++y)
            for (int x = cell.picture.left(); x <= cell.picture.right(); ++x)
                labelPixels += sheet.image.at(x, y) == 0xFFF0F0F0u;
        EXPECT_GT(labelPixels, 20);
    }
    const corvina::StrokeSheetCell& first = sheet.cells[0];
    const corvina::StrokeSheetCell& second = sheet.cells[1];
    // Index sheet.columns is the first cell of the second row. Its picture lies below the first
    // row's, because its bottom() is lower than the first picture's top().
    const corvina::StrokeSheetCell& nextRow = sheet.cells[sheet.columns];
    EXPECT_GT(second.picture.left(), first.picture.right());
    EXPECT_EQ(second.picture.top(), first.picture.top());
    EXPECT_LT(nextRow.picture.bottom(), first.picture.top());
}

TEST(StrokeSheet, SameSeedSamePixelsOtherSeedOtherStrokes) {
    const ImageRGBA photo = makeTestPhoto(120, 90);
    const corvina::StrokeSheet a = corvina::paintStrokeSheet(photo, 7);
    const corvina::StrokeSheet b = corvina::paintStrokeSheet(photo, 7);
    const corvina::StrokeSheet c = corvina::paintStrokeSheet(photo, 8);
    ASSERT_EQ(a.image.width, b.image.width);
    ASSERT_EQ(a.image.height, b.image.height);
    // Equal sizes are asserted first, because differingPixels reads b over a's pixel count.
    EXPECT_EQ(differingPixels(a.image, b.image), 0);
    // Besides the seed in the title, the strokes themselves move.
    const Rect<int> cell = a.cells[0].picture;
    // Comparing only the first cell's picture leaves out the title, whose seed number would differ
    // anyway. More than 30 changed pixels shows the strokes themselves moved.
    EXPECT_GT(differingPixels(ImageRGBA(a.image, cell), ImageRGBA(c.image, cell)), 30);
}

TEST(StrokeSheet, PhotoTooSmallIsRefused) {
    // 47 x 100 and an empty image are refused, while 48 x 48 is accepted. The smaller side must
    // therefore be at least 48.
    EXPECT_THROW(corvina::paintStrokeSheet(makeTestPhoto(47, 100), 1), std::runtime_error);
    EXPECT_THROW(corvina::paintStrokeSheet(ImageRGBA(), 1), std::runtime_error);
    EXPECT_NO_THROW(corvina::paintStrokeSheet(makeTestPhoto(48, 48), 1));
}

// --- the command -------------------------------------------------------------

TEST(StrokesCommand, WritesTheSheetAndItsCaptionsRepeatablyForOneSeed) {
    osk_test::TempDir dir;
    const std::string photo = writePhoto(dir, makeTestPhoto(160, 100), "photo.png");
    // Standard output lists the sheet and then the captions file. The captions take the sheet's
    // name with a .txt extension.
    const Result first = runInProcess({"strokes", "--photo", photo, "--out", dir.file("a.png"), "--seed", "99"});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, dir.file("a.png") + "\n" + dir.file("a.txt") + "\n");
    EXPECT_EQ(first.err, "");
    // The same options given as --name=value, with -o for --out, must be parsed the same way.
    const Result second = runInProcess({"strokes", "--photo=" + photo, "-o", dir.file("b.png"), "--seed=99"});
    ASSERT_EQ(second.code, 0) << second.err;
    const Result other = runInProcess({"strokes", "--photo", photo, "--out", dir.file("c.png"), "--seed", "100"});
    ASSERT_EQ(other.code, 0) << other.err;

    const std::string png = readFile(dir.file("a.png"));
    ASSERT_FALSE(png.empty());
    EXPECT_TRUE(png == readFile(dir.file("b.png"))) << "the same seed painted another sheet";
    EXPECT_TRUE(png != readFile(dir.file("c.png"))) << "another seed painted the same sheet";

    ImageRGBA decoded;
    ASSERT_TRUE(osk::oskaImageIO.loadImage(dir.file("a.png"), decoded));
    // Painting the same photo directly with seed 99 gives the dimensions the written PNG must
    // have.
    const corvina::StrokeSheet sheet = corvina::paintStrokeSheet(makeTestPhoto(160, 100), 99);
    EXPECT_EQ(decoded.width, sheet.image.width);
    EXPECT_EQ(decoded.height, sheet.image.height);

    // One line per cell, numbered, with its label and what was painted.
    const std::string captions = readFile(dir.file("a.txt"));
    EXPECT_NE(captions.find("Seed 99"), std::string::npos);
    EXPECT_NE(captions.find("photo.png"), std::string::npos);
    for (const corvina::StrokeSheetCell& cell : sheet.cells) {
        // Numbers are right-aligned in four columns: 7 becomes "   7" and 12 becomes "  12". Two
        // spaces then come before the label.
        const std::string number = (cell.number < 10 ? "   " : "  ") + std::to_string(cell.number) + "  " + cell.label;
        EXPECT_NE(captions.find(number), std::string::npos) << cell.label;
    }
    // Every cell painted at least one stroke here, so no caption carries the nothing-painted
    // marker.
    EXPECT_EQ(captions.find("NOTHING PAINTED"), std::string::npos);
}

TEST(StrokesCommand, WithoutSeedReportsTheSeedItDrew) {
    osk_test::TempDir dir;
    const std::string photo = writePhoto(dir, makeTestPhoto(64, 64), "photo.png");
    // The upper-case .PNG extension is accepted, and the captions still go to sheet.txt.
    const Result result = runInProcess({"strokes", "--photo", photo, "--out", dir.file("sheet.PNG")});
    ASSERT_EQ(result.code, 0) << result.err;
    const std::string marker = "strokes: seed ";
    const std::size_t at = result.err.find(marker);
    ASSERT_NE(at, std::string::npos) << result.err;
    // The seed is the text between "strokes: seed " and the next space on stderr.
    const std::string seed = result.err.substr(at + marker.size(), result.err.find(' ', at + marker.size()) - at - marker.size());
    // The reported seed paints the same sheet again.
    ASSERT_EQ(runInProcess({"strokes", "--photo", photo, "--out", dir.file("again.png"), "--seed", seed}).code, 0);
    EXPECT_TRUE(readFile(dir.file("sheet.PNG")) == readFile(dir.file("again.png")));
    EXPECT_NE(readFile(dir.file("sheet.txt")).find("Seed " + seed), std::string::npos);
}

TEST(StrokesCommand, BadInputGivesOneLineAndNoFiles) {
    osk_test::TempDir dir;
    const std::string photo = writePhoto(dir, makeTestPhoto(64, 64), "photo.png");
    const std::string tiny = writePhoto(dir, makeTestPhoto(40, 30), "tiny.png");
    {
        std::ofstream junk(dir.file("junk.png"), std::ios::binary);
        junk << "\x89PNG\r\n\x1a\n this is not a picture";
    }
    const std::string out = dir.file("sheet.png");
    // A directory named like a PNG file, used below as an output path that cannot be written to.
    std::filesystem::create_directory(dir.file("folder.png"));
    const struct {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"strokes", "--photo", dir.file("missing.png"), "--out", out}, "no such file"},
        {{"strokes", "--photo", dir.path(), "--out", out}, "is a folder"},
        {{"strokes", "--photo", dir.file("junk.png"), "--out", out}, "cannot read"},
        {{"strokes", "--photo", tiny, "--out", out}, "at least 48 x 48"},
        {{"strokes", "--photo", photo, "--out", dir.file("folder.png")}, "is a folder"},
        {{"strokes", "--photo", photo, "--out", dir.file("no/such/folder/sheet.png")}, "cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const Result result = runInProcess(c.args);
        // Each failure exits with corvina::Failure, writes one line on stderr and nothing on
        // stdout. After all cases, neither the sheet nor its captions exist.
        EXPECT_EQ(result.code, corvina::Failure);
        EXPECT_EQ(lineCount(result.err), 1) << result.err;
        EXPECT_NE(result.err.find(c.expected), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_FALSE(std::ifstream(out).good());
    EXPECT_FALSE(std::ifstream(dir.file("sheet.txt")).good());

    // The sheet and its captions never replace the photo.
    const std::string before = readFile(photo);
    const std::string textPhoto = writePhoto(dir, makeTestPhoto(64, 64), "photo.txt");
    // In the first case the sheet path is the photo. In the second the photo is photo.txt, which
    // is where the captions for photo.png would go. Both must be refused before anything is
    // written, and the photo's bytes must not change.
    for (const auto& args : {std::vector<std::string>{"strokes", "--photo", photo, "--out", photo},
                             std::vector<std::string>{"strokes", "--photo", textPhoto, "--out", dir.file("photo.png")}}) {
        const Result result = runInProcess(args);
        EXPECT_EQ(result.code, corvina::Failure);
        EXPECT_NE(result.err.find("is the photo itself"), std::string::npos) << result.err;
    }
    EXPECT_TRUE(readFile(photo) == before);
}

TEST(StrokesCommand, MalformedCommandLinesAreUsageProblems) {
    const std::vector<std::vector<std::string>> cases = {
        {"strokes"},
        {"strokes", "--photo", "p.png"},
        {"strokes", "--out", "s.png"},
        {"strokes", "--photo", "p.png", "--out", "s.txt"},
        {"strokes", "--photo", "p.png", "--out", "s.png", "--seed", "-1"},
        {"strokes", "--photo", "p.png", "--out", "s.png", "--seed", "4294967296"},
        {"strokes", "--photo", "p.png", "--out", "s.png", "--seed", "12abc"},
        {"strokes", "--photo", "p.png", "--out", "s.png", "--seed"},
        {"strokes", "--photo", "p.png", "--out", "s.png", "--frobnicate"},
        {"strokes", "p.png", "--out", "s.png"},
    };
    // args.back() labels each case in the failure message. Every case must exit with UsageProblem
    // and print the usage text.
    for (const auto& args : cases) {
        const Result result = runInProcess(args);
        EXPECT_EQ(result.code, corvina::UsageProblem) << args.back();
        EXPECT_NE(result.err.find("Usage: corvina strokes"), std::string::npos) << args.back();
    }
    // 4294967295, the largest 32-bit value, is a valid seed while 4294967296 is not. With --help
    // present, the command exits with Success.
    EXPECT_EQ(runInProcess({"strokes", "--photo", "p.png", "--out", "s.png", "--seed", "4294967295", "--help"}).code,
              corvina::Success);
}

TEST(StrokesCommand, TheProgramFailsWithOneLineForAMissingPhoto) {
    osk_test::TempDir dir;
    // Runs the real program, so a missing photo must fail with a nonzero code and one line of
    // stderr in a real process too.
    const Result result =
        osk_test::runBinary("strokes --photo '" + dir.file("none.jpg") + "' --out '" + dir.file("s.png") + "'", dir);
    EXPECT_NE(result.code, 0);
    EXPECT_EQ(lineCount(result.err), 1);
}

// --- the label font ----------------------------------------------------------

TEST(TinyFont, EveryGlyphIsDistinctAndFitsItsCell) {
    std::set<std::vector<uint8_t>> shapes;
    for (const char c : corvina::fontCharacters()) {
        const corvina::GlyphRows glyph = corvina::glyphFor(c);
        // Each row is a bit mask no wider than 5 columns. Copying kGlyphHeight rows into a set
        // shows that no two characters share a shape.
        for (const uint8_t row : glyph.rows) EXPECT_EQ(row & ~0x1Fu, 0u) << c;
        EXPECT_TRUE(shapes.insert(std::vector<uint8_t>(glyph.rows, glyph.rows + corvina::kGlyphHeight)).second)
            << "glyph of '" << c << "' repeats another";
    }
    for (const char* required : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789", " -+.:/()"})
        for (const char* c = required; *c; ++c) EXPECT_TRUE(corvina::hasGlyph(*c)) << *c;
    EXPECT_TRUE(corvina::hasGlyph('q'));
    EXPECT_FALSE(corvina::hasGlyph('~'));
    // 22 = 2 × (5 × 2) + 2: two five-column glyphs doubled, with one doubled column of space
    // between them and none after. An empty string has width 0.
    EXPECT_EQ(corvina::textWidth("AB", 2), 22);
    EXPECT_EQ(corvina::textWidth("", 2), 0);
}

TEST(TinyFont, TextStandsUprightFromThePicturesTopAndClips) {
    // Row 0 of an image is the picture's bottom row, so the bar of a T lies
    // in the last row.
    ImageRGBA image(5, 7);
    // Black background, so any white pixel below was set by drawText.
    image.clear(0u);
    corvina::drawText(image, 0, 0, "t", 0xFFFFFFFFu, 1);
    // In a 5 x 7 image at scale 1, the T's bar fills row 6, the stem fills column 2 in rows 0–5,
    // and column 0 stays empty below the bar.
    for (int x = 0; x < 5; ++x) EXPECT_EQ(image.at(x, 6), 0xFFFFFFFFu) << x;
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(image.at(2, y), 0xFFFFFFFFu) << y;
        EXPECT_EQ(image.at(0, y), 0u) << y;
    }

    // Scaled, and partly or wholly outside the image: only the visible part.
    ImageRGBA small(8, 8);
    small.clear(0u);
    // Starting at x = −4 at scale 2, the T covers columns −4 to 5. Part of it lands in the 8 x 8
    // image and the rest is clipped. The tilde has no glyph.
    corvina::drawText(small, -4, -6, "T~", 0xFF0000FFu, 2);
    corvina::drawText(small, 1000, 1000, "A", 0xFF0000FFu, 2);
    // Positions far outside the image, near the int limits, must change no pixels. Only the first
    // call leaves pixels set.
    corvina::drawText(small, -2000000000, 2000000000, "A", 0xFF0000FFu, 3);
    int set = 0;
    for (size_t i = 0; i < small.pixelCount(); ++i) set += small.pixels[i] != 0u;
    EXPECT_GT(set, 0);
    EXPECT_EQ(small.at(0, 7), 0xFF0000FFu);  // the stem of the T, top-left corner of the picture
}
