// The template builder: its text format, its procedural bitmaps, its handling of
// faulty sources and the check every template must pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "TemplateBitmaps.h"
#include "TemplateBuilder.h"
#include "TemplateCheck.h"
#include "TemplateCore.h"
#include "TemplateText.h"
#include "db/sqlite/sqlite3x.h"
#include "domain/Atelier.h"
#include "domain/aeInterface.h"
#include "objects/parameters.h"
#include "support/ExpectError.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using corvina_template::Record;
using corvina_template::TemplateError;

namespace {

// The same built template the database tests read; here it is only ever copied.
const std::string kTemplate = CORVINA_BUILD_TEMPLATE;

// Parses the text as "test.txt" and demands exactly one record, which is why the expected messages
// in these tests start with "test.txt:".
Record record(const std::string& text) {
    const std::vector<Record> records = corvina_template::parseRecords(text, "test.txt");
    if (records.size() != 1) throw std::runtime_error("expected one record");
    return records[0];
}

// Reads the shipped bitmaps.txt from the source tree and keeps the records of one kind, in file
// order.
std::vector<Record> recordsOfKind(const std::string& kind) {
    std::vector<Record> found;
    for (const Record& r : corvina_template::readRecords(osk_test::sourcePath("data/template/bitmaps.txt")))
        if (r.kind == kind) found.push_back(r);
    return found;
}

void writeFile(const std::string& path, const std::string& text) {
    // Binary mode with trunc writes the text byte for byte and replaces whatever the file held
    // before.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A copy of the template's sources in folder `data` with only the given photos,
// so that a build spends little time on feature maps; every style then shows the
// first photo. With sampleSteps, every style's sample is that many steps long.
void copySources(const std::string& data, const std::vector<std::string>& photos, int sampleSteps = 0) {
    // copy_file with default options throws when the target exists, so each call needs a folder
    // that does not exist yet.
    fs::create_directories(data + "/template");
    fs::create_directories(data + "/photos");
    fs::copy_file(osk_test::sourcePath("data/schema.sql"), data + "/schema.sql");
    for (const auto& file : fs::directory_iterator(osk_test::sourcePath("data/template")))
        fs::copy_file(file.path(), data + "/template/" + file.path().filename().string());
    // Removes every "preview = " line; when sampleSteps is set, it also drops any existing
    // previewSteps line and adds a new one right after each "[style " header.
    std::istringstream styles(osk_test::readFile(data + "/template/styles.txt"));
    std::string line, kept;
    while (std::getline(styles, line)) {
        // rfind(prefix, 0) == 0 tests whether the line starts with the prefix.
        if (line.rfind("preview = ", 0) == 0 || (sampleSteps > 0 && line.rfind("previewSteps = ", 0) == 0)) continue;
        kept += line + "\n";
        if (sampleSteps > 0 && line.rfind("[style ", 0) == 0)
            kept += "previewSteps = " + std::to_string(sampleSteps) + "\n";
    }
    writeFile(data + "/template/styles.txt", kept);
    std::string previews;
    for (const std::string& photo : photos) {
        fs::copy_file(osk_test::sourcePath("data/photos/" + photo + ".jpg"), data + "/photos/" + photo + ".jpg");
        previews += "[preview " + photo + "]\nfile = photos/" + photo + ".jpg\n";
    }
    // previews.txt is rewritten to hold only the given photos, each as a "[preview name]" record
    // with its file path.
    writeFile(data + "/template/previews.txt", previews);
}

}  // namespace

TEST(TemplateText, ReadsRecordsInOrderWithRepeatedAndBareKeys) {
    // The text mixes a comment line, CRLF and LF endings, a blank line, bare and repeated keys, an
    // indented entry with trailing spaces, a header with no name and a value that contains '='.
    const std::vector<Record> records = corvina_template::parseRecords(
        "# comment\r\n\n[pattern Star burst]\r\nfolder = Patterns\nframe\n  stroke = 1,2 3,4  \nframe\n"
        "stroke=5,6 7,8\n[config]\nkey = a = b\n",
        "p.txt");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, "pattern");
    EXPECT_EQ(records[0].name, "Star burst");
    EXPECT_EQ(records[0].line, 3);
    // The five entries are folder, frame, stroke, frame and stroke.
    ASSERT_EQ(records[0].entries.size(), 5u);
    EXPECT_EQ(records[0].entries[1].key, "frame");
    EXPECT_EQ(records[0].entries[1].value, "");
    // Spaces around the value are trimmed, while the space between the points is kept.
    EXPECT_EQ(records[0].entries[2].value, "1,2 3,4");
    EXPECT_EQ(records[0].entries[4].value, "5,6 7,8");
    EXPECT_EQ(records[0].entries[4].line, 8);
    EXPECT_EQ(records[1].name, "");
    // Only the first '=' splits key from value.
    EXPECT_EQ(records[1].entries[0].value, "a = b");
}

TEST(TemplateText, MalformedTextNamesFileAndLine) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"key = 1\n", "t.txt:1: settings must follow a [kind name] header"},
        {"[style A\n", "t.txt:1: a record header ends with ']'"},
        {"\n[ ]\n", "t.txt:2: a record header needs a kind"},
        {"[style A]\nlong key = 1\n", "t.txt:2: expected 'key = value', not 'long key = 1'"},
        {"[style A]\n= 1\n", "t.txt:2: expected 'key = value'"},
        {"[style Caf\xc3\xa9]\n", "t.txt:1: only printable ASCII characters are allowed"},
        {"[style A]\nname = a\tb\n", "t.txt:2: only printable ASCII characters are allowed"},
    };
    for (const auto& c : cases) {
        const std::string message = osk_test::messageOf([&] { corvina_template::parseRecords(c.text, "t.txt"); });
        // Checks for a prefix: the message must begin with the expected text and may carry more
        // after it.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << "got: " << message;
    }
    // A file that cannot be opened raises TemplateError, not some other exception.
    EXPECT_THROW(corvina_template::readRecords("/nonexistent/records.txt"), TemplateError);
}

TEST(TemplateText, ValuesAreReadStrictly) {
    const Record r = record("[x]\na = 12\nb = 2.5\nc = 1e999\nd = 12px\ne = 1 2\nf = #ff8000\ng = #ff800\nh = 1 x\n");
    const auto& e = r.entries;
    EXPECT_EQ(corvina_template::integer(r, e[0]), 12);
    EXPECT_DOUBLE_EQ(corvina_template::number(r, e[1]), 2.5);
    EXPECT_EQ(corvina_template::numbers(r, e[4], 2), (std::vector<double>{1, 2}));
    EXPECT_EQ(corvina_template::colour(r, e[5]), 0xFF0080FFu);  // red in the low byte
    const std::string failures[] = {
        osk_test::messageOf([&] { corvina_template::integer(r, e[1]); }),
        osk_test::messageOf([&] { corvina_template::number(r, e[2]); }),
        osk_test::messageOf([&] { corvina_template::number(r, e[3]); }),
        osk_test::messageOf([&] { corvina_template::numbers(r, e[4], 3); }),
        osk_test::messageOf([&] { corvina_template::colour(r, e[6]); }),
        osk_test::messageOf([&] { corvina_template::numbers(r, e[7], 2); }),
    };
    EXPECT_EQ(failures[0], "test.txt:3: b wants a whole number, not '2.5'");
    // 1e999 lies beyond the range of a double and is refused rather than read as infinity.
    EXPECT_EQ(failures[1], "test.txt:4: c wants a number, not '1e999'");
    // Trailing text after the number is refused, not ignored.
    EXPECT_EQ(failures[2], "test.txt:5: d wants a number, not '12px'");
    // Asking for three numbers when two are given fails, as does a word in place of a number in
    // the next case.
    EXPECT_EQ(failures[3], "test.txt:6: e wants 3 number(s) separated by spaces, not '1 2'");
    EXPECT_EQ(failures[4], "test.txt:8: g wants a colour written #rrggbb, not '#ff800'");
    EXPECT_EQ(failures[5], "test.txt:9: h wants 2 number(s) separated by spaces, not '1 x'");
}

TEST(TemplateBitmaps, RecipesRefuseUnknownAndOutOfRangeSettings) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"[brush b]\ncolour = 1\n", "test.txt:2: unknown setting 'colour' of a brush"},
        {"[brush b]\nprofile = round\n", "test.txt:2: profile is 'soft' or 'flat'"},
        {"[brush b]\ntaper = 0.6 0.1\n", "test.txt:2: taper must lie between 0 and 0.5, not '0.6 0.1'"},
        {"[brush b]\nbristles = 0.9 0.5\n", "test.txt:2: bristles must lie between 0.9 and 1"},
        {"[brush b]\nwobble = 0.9\n", "test.txt:2: wobble must lie between 0 and 0.8"},
        {"[brush b]\nsize = 4 64\n", "test.txt:2: size must lie between 8 and 1024"},
        {"[brush b]\nsize = 100.5 64\n", "test.txt:2: size wants two whole numbers"},
        {"[texture t]\nweave = 63 40\n", "test.txt:2: weave wants an even number of threads"},
        {"[texture t]\nnoise = 16.5 10\n", "test.txt:2: noise wants whole cells per tile"},
        {"[texture t]\ntone = white\n", "test.txt:2: tone wants a colour written #rrggbb"},
    };
    // Each case is parsed, sent to the recipe reader that matches its kind, and its message must
    // start with the expected text.
    for (const auto& c : cases) {
        const Record r = record(c.text);
        const std::string message = osk_test::messageOf([&] {
            if (r.kind == "brush")
                corvina_template::brushRecipe(r);
            else
                corvina_template::textureRecipe(r);
        });
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << "got: " << message;
    }
}

TEST(TemplateBitmaps, ShippedBrushesAreRepeatableGreyMasksWithDarkSides) {
    const std::vector<Record> brushes = recordsOfKind("brush");
    // At least six brush recipes must be shipped.
    ASSERT_GE(brushes.size(), 6u);
    for (const Record& r : brushes) {
        const corvina_template::BrushRecipe recipe = corvina_template::brushRecipe(r);
        const osk::ImageRGBAPtr brush = corvina_template::makeBrush(recipe);
        ASSERT_EQ(brush->width, static_cast<uint32_t>(recipe.width));
        ASSERT_EQ(brush->height, static_cast<uint32_t>(recipe.height));
        // Making the same recipe twice must give identical bytes, so rebuilding the template
        // cannot change its brushes.
        EXPECT_EQ(std::memcmp(brush->pixels, corvina_template::makeBrush(recipe)->pixels, brush->byteSize), 0)
            << r.name;
        // The middle row carries paint, the two outer rows on each side none.
        long middle = 0, outer = 0;
        for (int x = 0; x < static_cast<int>(brush->width); ++x) {
            // The grey level is taken from the low byte of the row at height / 2.
            middle += brush->at(x, recipe.height / 2) & 0xFF;
            // These are the two top rows and the two bottom rows, matching the margin the database
            // test checks.
            for (int y : {0, 1, recipe.height - 2, recipe.height - 1}) outer += brush->at(x, y) & 0xFF;
        }
        // The middle row must average more than 60 per pixel: a 64-wide brush needs a sum above
        // 3840.
        EXPECT_GT(middle, 60L * recipe.width) << r.name;
        EXPECT_EQ(outer, 0) << r.name;
    }
}

TEST(TemplateBitmaps, ShippedTexturesTileWithoutSeams) {
    const std::vector<Record> textures = recordsOfKind("texture");
    ASSERT_GE(textures.size(), 4u);
    for (const Record& r : textures) {
        const osk::ImageRGBAPtr texture = corvina_template::makeTexture(corvina_template::textureRecipe(r));
        const int w = static_cast<int>(texture->width), h = static_cast<int>(texture->height);
        // Relief is read from the third byte of each pixel.
        const auto relief = [&](int x, int y) { return static_cast<int>(texture->at(x, y) >> 16 & 0xFF); };
        // Across the tile's edge neighbours differ no more than inside it.
        double inside = 0, acrossX = 0, acrossY = 0;
        for (int y = 0; y < h; ++y) {
            // inside sums the steps between the two middle columns; acrossX sums the steps between
            // the first and last columns, which meet when the tile repeats sideways.
            inside += std::abs(relief(w / 2, y) - relief(w / 2 - 1, y));
            acrossX += std::abs(relief(0, y) - relief(w - 1, y));
        }
        for (int x = 0; x < w; ++x) acrossY += std::abs(relief(x, 0) - relief(x, h - 1));
        // Allows 1.5 times the inside steps plus one per row: with h = 128 and inside = 200,
        // acrossX may reach 428.
        EXPECT_LE(acrossX, inside * 1.5 + h) << r.name;
        EXPECT_LE(acrossY, inside * 1.5 + w) << r.name;
        // A flat texture would meet both limits trivially, so some relief is required.
        EXPECT_GT(inside, 0.0) << r.name << " has no relief";
    }
}

// A copy of the template's sources with one photo, which a case then breaks.
class TemplateSources : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so dir exists before data and output take
    // paths inside it, and both paths are set before this body copies the sources.
    TemplateSources() { copySources(data, {"mountain_meadow"}); }

    // Replaces the first occurrence of `from` in a source file.
    void edit(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = osk_test::readFile(data + "/template/" + file);
        const auto at = text.find(from);
        // ASSERT inside this void helper returns only from edit; the calling test goes on running.
        ASSERT_NE(at, std::string::npos) << from;
        writeFile(data + "/template/" + file, text.replace(at, from.size(), to));
    }

    osk_test::TempDir dir;
    std::string data = dir.file("data");
    std::string output = dir.file("share/ae.db");
};

TEST(TemplateBuilder, SameSourcesGiveTheSameFile) {
    // Short samples keep the two builds quick; they still draw on every random source.
    osk_test::TempDir dir;
    // Eight-step samples with one photo keep both builds short.
    copySources(dir.file("data"), {"mountain_meadow"}, 8);
    const corvina_template::TemplateSummary summary =
        corvina_template::buildTemplate(dir.file("data"), dir.file("first.db"));
    // The summary must report 7 style folders, at least 14 styles and at least 4 patterns.
    EXPECT_EQ(summary.styleFolders, 7);
    EXPECT_GE(summary.styles, 14);
    EXPECT_GE(summary.patterns, 4);
    corvina_template::buildTemplate(dir.file("data"), dir.file("second.db"));
    // The two files are compared as whole byte strings.
    EXPECT_TRUE(osk_test::readFile(dir.file("first.db")) == osk_test::readFile(dir.file("second.db")))
        << "the build is not reproducible";
    // A successful build must leave no first.db.tmp behind.
    EXPECT_FALSE(fs::exists(dir.file("first.db.tmp")));
    sqlite3x::sqlite3_connection db(dir.file("first.db"));
    // Every style must have a sample picture stored.
    EXPECT_EQ(db.executeint("SELECT count(*) FROM styles WHERE previewImage IS NULL;"), 0);
}

TEST_F(TemplateSources, AFaultFailsTheBuildWithItsPlaceAndKeepsTheOldFile) {
    const struct {
        const char* file;
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"styles.txt", "lineLength = 60", "lineLength = 999", "lineLength = 999: lineLength out of limits"},
        {"styles.txt", "brush = flat-bristle", "brush = flat-bristel", "'flat-bristel' is not a brush of bitmaps.txt"},
        {"styles.txt", "brush = flat-bristle filbert-bristle round-medium", "brush = flat-bristle filbert-bristel",
         "'filbert-bristel' is not a brush of bitmaps.txt"},
        {"styles.txt", "folder = Oil painting", "folder = Patterns", "'Patterns' is not a style folder"},
        {"styles.txt", "bristleBrushType = LargeThreads", "bristleBrushType = Threads", "Invalid Value"},
        {"patterns.txt", "frame\nstroke = ", "frame\nstroke = 10,10\nstroke = ", "a stroke needs at least two points"},
        {"params.txt", "def = 59", "def = 500", "def lies outside min..max"},
        {"params.txt", "type = float", "type = Float", "does not convert: Invalid type"},
        {"bitmaps.txt", "weave = 64 45", "weave = 63 45", "weave wants an even number of threads"},
        {"folders.txt", "id = 3", "id = 10", "folder 3 must be the first style folder"},
        {"styles.txt", "colorMode = Duotone", "colorMode = MultiColors\npalette = #ffffff #00ff0",
         "palette wants a colour written #rrggbb, not '#00ff0'"},
    };
    // Each case edits one source, puts a known text where the output goes, builds, and requires
    // that the message names the problem, that the old output is untouched and that no .tmp is
    // left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        const std::string original = osk_test::readFile(data + "/template/" + c.file);
        edit(c.file, c.from, c.to);
        // The output lies in dir/share, which must exist before writeFile can create the file.
        fs::create_directories(dir.file("share"));
        writeFile(output, "the previous template");
        const std::string message = osk_test::messageOf([&] { corvina_template::buildTemplate(data, output, false); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        // Messages about folders.txt are not required to name the file; every other case must
        // carry "file:" in its message.
        if (std::string(c.file) != "folders.txt") {
            EXPECT_NE(message.find(std::string(c.file) + ":"), std::string::npos) << message;
        }
        EXPECT_EQ(osk_test::readFile(output), "the previous template");
        EXPECT_FALSE(fs::exists(output + ".tmp"));
        // Restoring the file keeps the edits from piling up, so each case breaks exactly one
        // thing.
        writeFile(data + "/template/" + c.file, original);
    }
}

TEST(TemplateCheck, ReportsEveryFaultOfAShippedDatabase) {
    // A template with one photo: the check recomputes every feature map.
    osk_test::TempDir dir;
    const std::string small = dir.file("small.db");
    copySources(dir.file("data"), {"chelsea_cat"});
    // One build serves every case below; each case then works on a fresh copy of it.
    corvina_template::buildTemplate(dir.file("data"), small, false);

    const struct {
        const char* sql;
        const char* problem;
    } cases[] = {
        {"UPDATE styles SET brushUID='00000000000000000000000000000001' WHERE id=1;",
         "brush 00000000000000000000000000000001 is not in library 1"},
        {"UPDATE styles SET textureUID='00000000000000000000000000000000' WHERE id=2;",
         "texture 00000000000000000000000000000000 is not in library 2"},
        {"UPDATE styles SET textureUID='12' WHERE id=2;", "Error length not 32"},
        {"UPDATE styles SET previewImage_id=99 WHERE id=3;", "its previewImage_id names no preview photo"},
        {"UPDATE styles SET lineLength=1000 WHERE id=4;", "lineLength lies outside its parameter range"},
        {"UPDATE styles SET scanWidth=0.5 WHERE id=5;", "scanWidth is below 1"},
        {"UPDATE styles SET colorMode=3 WHERE id=6;", "colorMode is not a known value"},
        {"UPDATE styles SET colorMode=2 WHERE id=6;", "paints MultiColors without a palette"},
        {"UPDATE styles SET borderLimit=300 WHERE id=6;", "borderLimit does not fit a byte"},
        {"UPDATE styles SET folder_id=1 WHERE id=7;", "its folder is no style folder"},
        {"DELETE FROM styles WHERE folder_id=4 AND id > (SELECT min(id) FROM styles WHERE folder_id=4);",
         "folder 4 holds fewer than 2 styles"},
        {"DELETE FROM previewImages WHERE id=1;", "there is no photo with id 1"},
        {"UPDATE previewImages SET feature=original WHERE id=1;", "the feature map is not the engine's own"},
        {"DELETE FROM params WHERE name='ramp';", "params: no row for penandink/ramp"},
        {"UPDATE styles SET previewImage=(SELECT image FROM stockBitmapItems LIMIT 1) WHERE id=2;",
         "its sample picture is not 460 x 360"},
        {"UPDATE styles SET previewImage=X'FFD8FF' WHERE id=2;", "its sample picture does not decode"},
        {"UPDATE params SET def='300' WHERE name='alpha';", "params: basic/alpha: def outside min..max"},
        {"UPDATE config SET value='512px' WHERE key='PatternSampleWidth';", "config: PatternSampleWidth:"},
        {"DELETE FROM db_version;", "db_version: the first row must hold a version of 1 or more"},
        {"UPDATE folders SET type=1 WHERE id=3;", "folder 3 must be the first style folder"},
        {"DELETE FROM stockBitmaps WHERE id=3;", "stock bitmaps: StockBitmaps::StockBitmaps: Object not found!"},
        {"UPDATE stockBitmapItems SET UID=upper(UID) WHERE rowid=(SELECT min(rowid) FROM stockBitmapItems);",
         "is not 32 lower-case hexadecimal digits"},
        {"INSERT INTO stockBitmapItems SELECT UID, image, 3 FROM stockBitmapItems WHERE stockBitmap_id=2 LIMIT 1;",
         "is stored more than once"},
        {"UPDATE stockBitmapItems SET image=X'89504E47' WHERE stockBitmap_id=1 AND rowid=(SELECT min(rowid) FROM "
         "stockBitmapItems);",
         "stock bitmaps:"},
        {"DELETE FROM patternFrames WHERE pattern_id=(SELECT min(id) FROM patterns);",
         "does not load: Pattern Empty (it have no frames)"},
        {"DELETE FROM patterns WHERE id > (SELECT min(id) + 1 FROM patterns);",
         "folder 1 holds fewer than 3 patterns that load"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string copy = dir.file("copy.db");
        // overwrite_existing replaces the previous case's altered copy with the clean build.
        fs::copy_file(small, copy, fs::copy_options::overwrite_existing);
        sqlite3x::sqlite3_connection db(copy);
        db.executenonquery(std::string(c.sql));
        // templateProblems returns every problem it finds; they are joined with newlines and
        // searched for the expected text.
        const std::vector<std::string> problems = corvina_template::templateProblems(db);
        std::string all;
        for (const std::string& p : problems) all += p + "\n";
        EXPECT_NE(all.find(c.problem), std::string::npos) << all;
    }
}

TEST(TemplateCheck, StartsTheCoreOnACopyOnly) {
    osk_test::TempDir dir;
    const std::string copy = dir.file("ae.db");
    // Works on a copy of the built template, never on the template itself.
    fs::copy_file(kTemplate, copy);
    const std::string before = osk_test::readFile(copy);
    // The two globals are saved so the test can show that starting the core leaves them as they
    // were.
    const auto parameters = osk::parameters;
    const auto facade = osk::atelierIntfGlobal;
    // An empty string means the core started without error.
    EXPECT_EQ(corvina_template::coreStartFailure(copy), "");
    // The copy must be byte for byte what it was before, and no ".core" file may be left beside
    // it.
    EXPECT_TRUE(osk_test::readFile(copy) == before);
    EXPECT_EQ(osk::parameters, parameters);
    EXPECT_EQ(osk::atelierIntfGlobal, facade);
    EXPECT_EQ(osk::atelierGlobal, nullptr);
    EXPECT_FALSE(fs::exists(copy + ".core"));

    {
        // The connection closes at the end of this block, before the core opens the altered file.
        sqlite3x::sqlite3_connection db(copy);
        db.executenonquery(std::string("DELETE FROM folders WHERE type=1;"));
    }
    // With every type-1 folder deleted, starting the core must fail with this message.
    EXPECT_EQ(corvina_template::coreStartFailure(copy), "There is no folder of the specified type");
}
