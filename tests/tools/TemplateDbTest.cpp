// The template database the build makes (share/corvina/ae.db in the build tree),
// opened read-only: everything the program needs from a fresh copy of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TemplateCheck.h"
#include "db/SqlHelper.h"
#include "db/UniqueID.h"
#include "db/sqlite/sqlite3x.h"
#include "domain/preferences.h"
#include "image/FeatureExtraction.h"
#include "objects/Pattern.h"
#include "objects/StockBitmaps.h"
#include "objects/parameters.h"
#include "objects/style.h"
#include "support/ImageCompare.h"

namespace {

// Every test in this file reads the one database whose path the build passes in as
// CORVINA_BUILD_TEMPLATE, so the build must have written it before these tests run.
const std::string kTemplate = CORVINA_BUILD_TEMPLATE;

// Each test gets its own connection, opened read-only in the constructor, so no test can change
// the file another test reads, and the tests may run in any order.
class BuiltTemplate : public ::testing::Test {
protected:
    BuiltTemplate() { db.open(kTemplate, SQLITE_OPEN_READONLY); }

    // Runs the query and collects the one bound integer column of every row, in the order SQLite
    // returns the rows; a query with no rows gives an empty vector.
    std::vector<int> ints(const std::string& sql) {
        std::vector<int> values;
        osk::QueryMany query(db, sql);
        query.bind(values);
        query.execute();
        return values;
    }

    sqlite3x::sqlite3_connection db;
};

TEST_F(BuiltTemplate, IsOneFinishedFileWithItsVersion) {
    // A leftover journal or write-ahead log beside the file would mean the writer did not finish
    // or close the database.
    EXPECT_FALSE(std::filesystem::exists(kTemplate + "-journal"));
    EXPECT_FALSE(std::filesystem::exists(kTemplate + "-wal"));
    // In "delete" mode the database needs no side files, so a copy of this single file is the
    // whole template.
    EXPECT_EQ(db.executestring("PRAGMA journal_mode;"), "delete");
    // Looks the table up in sqlite_master first, so a missing db_version table fails here with a
    // clear expectation rather than as a query error on the next line.
    EXPECT_EQ(db.executestring("SELECT name FROM sqlite_master WHERE type='table' AND name='db_version';"),
              "db_version");
    EXPECT_GE(db.executeint("SELECT version FROM db_version;"), 1);
}

TEST_F(BuiltTemplate, PreferencesAndParametersLoad) {
    // Preferences and Parameters are both read straight from the opened template.
    const osk::Preferences preferences(db);
    EXPECT_EQ(preferences.asInteger("PatternSampleWidth"), 512);
    EXPECT_EQ(preferences.asInteger("PatternSampleHeight"), 512);

    // Each row pairs a category and a name with the values that must pass checkValue for that
    // pair.
    const osk::Parameters parameters(db);
    // Every pair a setter or the style panel asks for, with the values the
    // program's defaults and its documented examples put through them.
    const struct {
        const char* categ;
        const char* name;
        std::vector<double> values;
    } uses[] = {
        {"global", "renderScale", {0}},
        {"basic", "length", {59, 5, 10}},
        {"basic", "width", {12, 3.14, 9.96, 10.4, 2}},
        {"basic", "alpha", {255, 128, 0}},
        {"basic", "penWidth", {1, 10}},
        {"basic", "noise", {0, 100}},
        {"texture", "scale", {1}},
        {"texture", "thickness", {1}},
        {"3D", "azimuth", {12}},
        {"3D", "elevation", {27.1}},
        {"3D", "width45", {1}},
        {"3D", "softness", {5}},
        {"color", "s_var", {6}},
        {"color", "h_var", {8, 8.7}},
        {"color", "l_var", {14}},
        {"color", "satShift", {0}},
        {"color", "hueShift", {0}},
        {"color", "lightShift", {0, 1}},
        {"penandink", "ramp", {192}},
        {"penandink", "freq", {50}},
    };
    for (const auto& use : uses) {
        osk::Parameter p;
        // ASSERT ends the test at the first missing pair, because p would stay unfilled and the
        // checks below would read it.
        ASSERT_TRUE(parameters.find(use.categ, use.name, p)) << use.categ << "/" << use.name;
        EXPECT_FALSE(p.desc.empty()) << use.name;  // the slider's tool tip
        EXPECT_TRUE(p.min <= p.def && p.def <= p.max) << use.name;
        // A listed value outside the stored min..max fails here, so narrowing a range in the
        // template breaks this test.
        for (double v : use.values) EXPECT_TRUE(parameters.checkValue(use.categ, use.name, v)) << use.name << " " << v;
    }
    // Byte-sized settings must not take values that wrap around.
    for (const osk::Parameter& p : parameters.descriptors()) {
        // The whole color category plus alpha, softness and ramp must keep their range within
        // 0..255.
        if (p.categ == "color" || p.name == "alpha" || p.name == "softness" || p.name == "ramp") {
            EXPECT_TRUE(p.min >= 0 && p.max <= 255) << p.name;
        }
    }
}

TEST_F(BuiltTemplate, FoldersAreTheCategoryBarsSegments) {
    // The program takes folders in the database's own order.
    EXPECT_EQ(ints("SELECT `id` FROM folders WHERE type=0"), (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(ints("SELECT `id` FROM folders WHERE type=1"), (std::vector<int>{1}));
    // Indexed by id - 3: id 3 must be "Oil painting" and id 9 "Various".
    const std::vector<std::string> names = {"Oil painting", "Watercolor", "Crayon", "Pastel",
                                            "Pen and ink",  "Bristle",    "Various"};
    for (int id = 3; id <= 9; ++id) {
        std::string name;
        osk::ImageRGBA small, big;
        // Both icons are read as images; the test only requires that the row exists, so execute
        // must return true.
        osk::QueryOne folder(db,
                             "SELECT `name`, `icon_small`, `icon_big` FROM folders WHERE id = " + std::to_string(id));
        folder.bind(name);
        folder.bind(small);
        folder.bind(big);
        ASSERT_TRUE(folder.execute());
        EXPECT_EQ(name, names[static_cast<size_t>(id - 3)]);
        // A category with a handful of styles looks unfinished in the style list.
        EXPECT_GE(db.executeint("SELECT count(*) FROM styles WHERE folder_id = " + std::to_string(id)), 8) << name;
    }
    // The template must also ship at least 12 patterns and 6 preview photos.
    EXPECT_GE(db.executeint("SELECT count(*) FROM patterns"), 12);
    EXPECT_GE(db.executeint("SELECT count(*) FROM previewImages"), 6);
}

TEST_F(BuiltTemplate, StockBitmapLibrariesLoadWithUsableMembers) {
    // Libraries are loaded by id: 1 holds brushes and 2 textures, while 3 is only checked for UIDs
    // shared with the other two.
    const osk::StockBitmaps brushes(db, 1), textures(db, 2), third(db, 3);
    EXPECT_GE(brushes.count(), 30);
    EXPECT_GE(textures.count(), 12);
    std::set<std::string> seen;
    for (const auto* set : {&brushes, &textures, &third}) {
        for (const auto& member : set->bitmaps) {
            const std::string text = member.first.asString();
            // insert().second is false when the UID text was already seen in this or an earlier
            // library.
            EXPECT_TRUE(seen.insert(text).second) << text << " is in two libraries";
        }
    }
    // Stored in lower case, the form the program deletes members by.
    EXPECT_EQ(db.executeint("SELECT count(*) FROM stockBitmapItems WHERE `UID` <> lower(`UID`) OR length(`UID`) <> 32"),
              0);
    EXPECT_TRUE(brushes.existsByName("brush/round-soft"));
    for (const auto& member : brushes.bitmaps) {
        const osk::ImageRGBA& brush = *member.second;
        // checkSize must accept the brush's dimensions.
        EXPECT_TRUE(brushes.checkSize(brush));
        int painted = 0;
        for (int y = 0; y < static_cast<int>(brush.height); ++y) {
            for (int x = 0; x < static_cast<int>(brush.width); ++x) {
                const uint32_t p = brush.at(x, y);
                // A pixel is grey when its three low bytes are equal; ASSERT stops the test at the
                // first pixel that is not.
                ASSERT_TRUE((p & 0xFF) == (p >> 8 & 0xFF) && (p & 0xFF) == (p >> 16 & 0xFF)) << "not grey";
                // The top two and the bottom two rows are the margin, and every pixel in them must
                // be zero.
                const bool margin = y < 2 || y >= static_cast<int>(brush.height) - 2;
                if (margin) {
                    EXPECT_EQ(p & 0xFF, 0u) << "the renderers never reach the outer rows";
                }
                // A pixel counts as painted when its grey level is above 32.
                painted += (p & 0xFF) > 32;
            }
        }
        // More than a fifth must be painted: a 64 x 64 brush has 4096 pixels, so it needs at least
        // 820 painted ones, since 4096 / 5 is 819 in integer division.
        EXPECT_GT(painted, static_cast<int>(brush.pixelCount() / 5)) << member.first.asString();
    }
    for (const auto& member : textures.bitmaps) {
        // Every texture must be at least 97 pixels on each side.
        EXPECT_GE(member.second->width, 97u);
        EXPECT_GE(member.second->height, 97u);
    }
}

TEST_F(BuiltTemplate, PreviewPhotosCarryTheEnginesFeatureMaps) {
    std::vector<int> ids;
    std::vector<osk::ImageRGBAPtr> originals, features;
    // The three columns fill three parallel vectors, so index i in each of them belongs to the
    // same row.
    osk::QueryMany rows(db, "SELECT `id`,`original`,`feature` FROM `previewImages`;");
    rows.bind(ids);
    rows.bind(originals);
    rows.bind(features);
    rows.execute();
    // At least three photos are needed, and the first one returned must have id 1.
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(ids[0], 1);
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(originals[i]->width, 460u);
        EXPECT_EQ(originals[i]->height, 360u);
        // The program never recomputes a feature map stored with a photo of this size.
        osk::ImageRGBA expected;
        // The expected map is computed again from the stored original, with a callback that
        // returns false on every call, and must match the stored map pixel for pixel.
        osk::extractFeatures(*originals[i], expected, [](int) { return false; });
        EXPECT_TRUE(osk_test::samePixels(*features[i], expected)) << "preview " << ids[i];
    }
}

TEST_F(BuiltTemplate, EveryStyleCanPaint) {
    // The libraries and parameters are loaded once and shared by every folder and style in the
    // loop.
    const osk::StockBitmaps brushes(db, 1), textures(db, 2);
    const osk::Parameters parameters(db);
    const std::vector<int> previewIds = ints("SELECT id FROM previewImages;");
    // Stored as a set so that each style's previewImage_id can be looked up.
    const std::set<int> previews(previewIds.begin(), previewIds.end());
    for (int folder = 3; folder <= 9; ++folder) {
        const std::vector<int> styles = ints("SELECT id FROM styles WHERE folder_id=" + std::to_string(folder) + ";");
        // The style panel will not delete the last style of a folder.
        EXPECT_GE(styles.size(), 2u) << "folder " << folder;
        // Holds one string per style, built from its painting columns; two styles with the same
        // string collapse into one entry.
        std::set<std::string> looks;
        for (int id : styles) {
            std::string name, texture, brush;
            int previewImage = 0;
            double scanWidth = 0;
            osk::QueryOne row(db,
                              "SELECT `name`, `textureUID`, `brushUID`, `previewImage_id`, `scanWidth` FROM styles "
                              "WHERE id = " +
                                  std::to_string(id) + ";");
            row.bind(name);
            row.bind(texture);
            row.bind(brush);
            row.bind(previewImage);
            row.bind(scanWidth);
            ASSERT_TRUE(row.execute());
            // The stored texture text is turned back into a UID and must exist in the texture
            // library and must not be a null UID.
            EXPECT_TRUE(textures.exists(osk::createUID(texture))) << name;
            EXPECT_FALSE(osk::createUID(texture).isNull()) << name;
            EXPECT_TRUE(brushes.exists(osk::createUID(brush))) << name;
            EXPECT_TRUE(previews.count(previewImage)) << name;
            // scanWidth must be at least 1.
            EXPECT_GE(scanWidth, 1.0) << name;
            // Each ranged column is read as a double and checked against the parameter it maps to,
            // so the style table and the params table must agree on limits.
            for (const corvina_template::RangedColumn& r : corvina_template::rangedStyleColumns()) {
                const double value = db.executedouble(std::string("SELECT `") + r.column +
                                                      "` FROM styles WHERE id = " + std::to_string(id) + ";");
                EXPECT_TRUE(parameters.checkValue(r.categ, r.name, value)) << name << " " << r.column << " " << value;
            }
            // SQLite's || joins the ten columns into one text value, which goes into looks.
            looks.insert(
                db.executestring("SELECT brushUID || textureUID || flags || lineLength || renderWidth || "
                                 "alpha || brushMode || bristleBrushType || colorMode || blendMode "
                                 "FROM styles WHERE id = " +
                                 std::to_string(id) + ";"));
        }
        // Equal sizes mean no two styles of the folder produced the same joined string.
        EXPECT_EQ(looks.size(), styles.size()) << "two styles of folder " << folder << " paint alike";
    }
}

TEST_F(BuiltTemplate, EveryStyleShipsWithItsPaintedSample) {
    // Whether samples are built is fixed at compile time; without them this test is skipped rather
    // than failed.
    if (!CORVINA_TEMPLATE_SAMPLES) GTEST_SKIP() << "built without samples (CORVINA_TEMPLATE_SAMPLES=OFF)";
    std::vector<std::string> names;
    std::vector<osk::ImageRGBAPtr> pictures;
    // ORDER BY id keeps names and pictures aligned by index.
    osk::QueryMany rows(db, "SELECT `name`, `previewImage` FROM styles ORDER BY id;");
    rows.bind(names);
    rows.bind(pictures);
    rows.execute();
    for (size_t i = 0; i < names.size(); ++i) {
        const osk::ImageRGBA& picture = *pictures[i];
        // ASSERT stops at the first sample that is not 460 x 360.
        ASSERT_EQ(picture.width, 460u) << names[i];
        ASSERT_EQ(picture.height, 360u) << names[i];
        // A sample starts white; a painted one is mostly covered.
        size_t white = 0;
        // A pixel counts as white when its low three bytes, read as one number, are at least
        // 0xF0F0F0.
        for (size_t p = 0; p < picture.pixelCount(); ++p) white += (picture.pixels[p] & 0xFFFFFF) >= 0xF0F0F0;
        // For 460 x 360 = 165600 pixels, fewer than 124200 of them may be white.
        EXPECT_LT(white, picture.pixelCount() * 3 / 4) << names[i] << " has a blank sample";
    }
}

TEST_F(BuiltTemplate, PatternsLoadAndFitTheEditor) {
    // Only patterns of folder 1, the one type-1 folder, are loaded here.
    const std::vector<int> ids = ints("SELECT id FROM patterns WHERE folder_id=1;");
    EXPECT_GE(ids.size(), 3u);  // the pattern browser deletes only from a folder of three or more
    std::set<std::string> names;
    for (int id : ids) {
        // The Pattern constructor loads the pattern and its frames from the database by id.
        const osk::Pattern pattern(db, id);
        names.insert(pattern.name);
        // Each pattern needs two to five frames.
        EXPECT_GE(pattern.frames.size(), 2u) << pattern.name << ": a stamp should pick among several drawings";
        EXPECT_LE(pattern.frames.size(), 5u);
        const osk::Rect<int> extent = pattern.extent();
        // Every point must lie within 0..299 on both axes.
        EXPECT_TRUE(extent.left() >= 0 && extent.top() >= 0 && extent.right() < 300 && extent.bottom() < 300)
            << pattern.name << " leaves the 300 x 300 drawing area";
        // The stored bounds must agree with the computed extent on the left and bottom edges.
        EXPECT_EQ(pattern.bounds.left(), extent.left());
        EXPECT_EQ(pattern.bounds.bottom(), extent.bottom());
        for (const auto& frame : pattern.frames)
            for (const auto& stroke : frame) EXPECT_GE(stroke.size(), 2u) << pattern.name;
    }
    // A repeated name collapses in the set, so equal sizes mean that every pattern name is unique.
    EXPECT_EQ(names.size(), ids.size());
}

}  // namespace
