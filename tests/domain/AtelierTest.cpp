/*
 * Exercises Atelier, which is built from an atelier database holding styles, patterns, brushes,
 * textures and preview images, and which keeps at most one project open. Each test gets its own
 * fixture database in a temporary directory. open builds an Atelier over that database, and exec
 * can alter the file beforehand to provoke construction failures. The tests check the loaded
 * library, the rules for creating and closing projects, the project options callback, the balloon
 * colour mixing, and how brushes and preview images are added, erased and persisted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "db/sqlite/sqlite3x.h"
#include "domain/Atelier.h"
#include "domain/Folders.h"
#include "domain/preferences.h"
#include "domain/project.h"
#include "image/OskaImageIO.h"
#include "objects/Pattern.h"
#include "objects/StockBitmaps.h"
#include "objects/previewImages.h"
#include "objects/style.h"
#include "support/AtelierFixture.h"
#include "support/ExpectError.h"
#include "support/FixtureDb.h"
#include "support/TestSupport.h"

using namespace osk;
using osk_test::expectMessage;
using osk_test::TempDir;

namespace {

class AtelierTest : public ::testing::Test {
protected:
    // Every test starts from its own copy of the fixture database in its own temporary directory.
    AtelierTest() {
        path = dir.file("ae.db");
        osk_test::createAtelierDatabase(path);
    }
    std::unique_ptr<Atelier> open() {
        return std::make_unique<Atelier>(path, osk_test::kFixturePreviewWidth, osk_test::kFixturePreviewHeight);
    }
    // The temporary connection is destroyed at the end of the statement, so each change is in the
    // file before the next open.
    void exec(const std::string& sql) { sqlite3x::sqlite3_connection(path).executenonquery(sql); }

    TempDir dir;
    std::string path;
};

TEST_F(AtelierTest, OpensEverythingAndSelectsTheFirstStyle) {
    auto atelier = open();
    EXPECT_EQ(atelier->currentStyle()->name, "Impasto");
    EXPECT_EQ(atelier->currentPattern()->name, "Cross");
    EXPECT_EQ(atelier->brushes()->count(), 2);
    EXPECT_EQ(atelier->textures()->count(), 1);
    EXPECT_EQ(atelier->thirdLibrary()->count(), 0);
    EXPECT_EQ(atelier->previewImages().count(), 1);
    EXPECT_EQ(Pattern::sampleWidth, 256);
    EXPECT_TRUE(atelier->brushesBrowser() && atelier->textureThumbsBrowser() && atelier->patternThumbsBrowser() &&
                atelier->colorsThumbsBrowser());
    EXPECT_EQ(atelier->highlightColor, 0x7FFF0044u);
    EXPECT_EQ(atelier->statusInfo(), "- empty project -");
    EXPECT_FALSE(atelier->isProjectOpened());
    // Asking for the project when none is open throws.
    expectMessage([&] { atelier->project(); }, "no current project");
}

TEST_F(AtelierTest, ConstructionFailsOnIncompleteDatabases) {
    // The deletions pile up in the file: the second open fails with the folder message even though
    // the styles are still missing, so the missing folder type is reported first.
    exec("DELETE FROM styles WHERE folder_id = 3;");
    expectMessage([&] { open(); }, "Out of range");
    exec("DELETE FROM folders WHERE type = 0;");
    expectMessage([&] { open(); }, "There is no folder of the specified type");
    exec("DELETE FROM stockBitmaps WHERE id = 3;");
    EXPECT_THROW(open(), std::exception);
}

TEST_F(AtelierTest, ProjectsOneAtATime) {
    auto atelier = open();
    // newProject needs a progress callback; this one always lets the work go on.
    atelier->m_progressCallback = [](int) { return true; };
    ImageRGBA photo = osk_test::makeNoiseImage(120, 90, 3);
    atelier->newProject(dir.path(), photo, 1.0f, true, false, 0xFFFFFFFF);
    ASSERT_TRUE(atelier->isProjectOpened());
    EXPECT_EQ(atelier->statusInfo(), "Undo Left:0 / Redo Left: 0");
    Project* first = &atelier->project();

    ImageRGBA second = osk_test::makeNoiseImage(50, 50, 4);
    // A second newProject while one is open throws, and the first project stays current.
    expectMessage([&] { atelier->newProject(dir.path(), second, 1.0f, true, false, 0xFFFFFFFF); },
                  "close the current project before creating a new one");
    EXPECT_EQ(&atelier->project(), first);
    EXPECT_EQ(second.width, 50u);

    atelier->autoPaint(Point<int>(60, 45), 1.0f);
    EXPECT_TRUE(atelier->project().modified());
    expectMessage([&] { atelier->erasePaint(Point<int>(1, 1), 1.0f); }, "not implemented");

    atelier->close();
    EXPECT_FALSE(atelier->isProjectOpened());
    atelier->autoPaint(Point<int>(60, 45), 1.0f);  // nothing to paint on: no effect, no error
}

TEST_F(AtelierTest, ProjectOptionsDecideSizeAndBackground) {
    auto atelier = open();
    atelier->m_progressCallback = [](int) { return true; };
    ImageRGBA photo = osk_test::makeNoiseImage(200, 100, 5);

    int askedWidth = 0, askedHeight = 0;
    // The options callback is first offered the photo's own size; answering false cancels, so
    // newProject returns false and no project opens.
    EXPECT_FALSE(atelier->newProject(dir.path(), photo, 1.0f, false, [&](int& w, int& h, bool&, unsigned&) {
        askedWidth = w;
        askedHeight = h;
        return false;
    }));
    EXPECT_EQ(askedWidth, 200);
    EXPECT_EQ(askedHeight, 100);
    EXPECT_FALSE(atelier->isProjectOpened());

    // Overriding the size and turning off same-size gives a 100 by 50 project whose result is
    // filled with the chosen background.
    EXPECT_TRUE(atelier->newProject(dir.path(), photo, 1.0f, false, [](int& w, int& h, bool& same, unsigned& back) {
        w = 100;
        h = 50;
        same = false;
        back = 0xFF0000FF;
        return true;
    }));
    EXPECT_EQ(atelier->project().width(), 100);
    EXPECT_EQ(atelier->project().height(), 50);
    EXPECT_EQ(atelier->project().resultImage()->at(3, 3), 0xFF0000FFu);
    atelier->close();

    ImageRGBA again = osk_test::makeNoiseImage(200, 100, 5);
    const uint32_t corner = again.at(0, 0);
    EXPECT_TRUE(atelier->newProject(dir.path(), again, 1.0f, false,
                                    [](int&, int&, bool& same, unsigned&) { return same = true; }));
    EXPECT_EQ(atelier->project().width(), 200);
    EXPECT_EQ(atelier->project().sourceImage()->at(0, 0), corner);

    atelier->close();
    // A missing file makes newProject return false when an options callback is given.
    EXPECT_FALSE(atelier->newProject(dir.path(), dir.file("missing.png"), 1.0f, false,
                                     Atelier::AskOptions([](int&, int&, bool&, unsigned&) { return true; })));
    atelier->m_progressCallback = nullptr;
    // Without a progress callback the call throws about the callback even for a missing file, so
    // that check comes before the file is read.
    expectMessage([&] { atelier->newProject(dir.path(), dir.file("missing.png"), 1.0f, false, false); },
                  "Unassigned m_progressCallback");
}

TEST_F(AtelierTest, BalloonMixesTheSolidColour) {
    auto atelier = open();
    atelier->settings.colorMix = 1.0;
    const ImageRGBAPtr plain = atelier->blendedBalloon();
    ASSERT_EQ(plain->width, 180u);
    ASSERT_EQ(plain->height, 188u);
    // Mixing is repeatable: two calls with the same settings give byte-identical images.
    const ImageRGBAPtr again = atelier->blendedBalloon();
    EXPECT_EQ(std::memcmp(plain->pixels, again->pixels, plain->byteSize), 0);

    atelier->settings.colorMix = 0.0;
    atelier->settings.solidColor = 0xFF00FF00;
    const ImageRGBAPtr solid = atelier->blendedBalloon();
    // With colorMix at 0 the centre pixel's lower three bytes equal the solid colour's; only the
    // top byte is masked off.
    EXPECT_EQ(solid->at(90, 94) & 0x00FFFFFFu, 0x0000FF00u);
}

TEST_F(AtelierTest, AddBrushTakesPicturesOnly) {
    auto atelier = open();
    const int before = atelier->brushes()->count();

    std::ofstream(dir.file("notes.txt")) << "not a picture";
    std::ofstream(dir.file("empty.png")).flush();
    // A text file, an empty file and a missing file are all refused, and the brush count does not
    // change.
    for (const char* name : {"notes.txt", "empty.png", "missing.png"}) {
        EXPECT_FALSE(atelier->add_brush(dir.file(name))) << name;
        EXPECT_EQ(atelier->brushes()->count(), before) << name;
    }

    ASSERT_TRUE(oskaImageIO.saveImage(dir.file("brush.png"), osk_test::makeNoiseImage(40, 30, 9),
                                      EncodingFormat{EncodingFormat::PNG}));
    EXPECT_TRUE(atelier->add_brush(dir.file("brush.png")));
    ASSERT_EQ(atelier->brushes()->count(), before + 1);

    // Stored at the library's largest size, as a grey mask, and in the database.
    sqlite3x::sqlite3_connection connection(path);
    // Reads the brushes back through a new connection, so the checks see what add_brush stored in
    // the database.
    StockBitmaps reloaded(connection, 1);
    ASSERT_EQ(reloaded.count(), before + 1);
    for (int i = 0; i < reloaded.count(); ++i) {
        const ImageRGBAPtr brush = reloaded.at(i);
        // Skips the two fixture brushes. The added one must have been scaled to the library's
        // maximum size and stored with equal low two bytes in each pixel, that is, as grey.
        if (atelier->brushes()->UidAt(i) != osk_test::fixtureBrushA() &&
            atelier->brushes()->UidAt(i) != osk_test::fixtureBrushB()) {
            EXPECT_EQ(brush->width, static_cast<uint32_t>(reloaded.maxWidth));
            EXPECT_EQ(brush->height, static_cast<uint32_t>(reloaded.maxHeight));
            const uint32_t p = brush->at(5, 5);
            EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
        }
    }
}

TEST_F(AtelierTest, ErasingSelectedBrushesErasesEveryOne) {
    auto atelier = open();
    // Selects both fixture brushes in the current style before erasing the selection.
    atelier->setBrushIndexes({0, 1});
    std::vector<UniqueID> chosen;
    atelier->currentStyle()->getBrushes(chosen);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_TRUE(atelier->erase_selected_brushes());
    EXPECT_EQ(atelier->brushes()->count(), 0);
    // The erased brushes' item rows are gone from the database too.
    sqlite3x::sqlite3_connection connection(path);
    EXPECT_EQ(osk_test::countRows(connection, "stockBitmapItems"), 1);  // the texture
}

TEST_F(AtelierTest, AddPreviewImageIgnoresWhatIsNotAPicture) {
    auto atelier = open();
    std::ofstream(dir.file("notes.txt")) << "text";
    // A file that cannot be read as a picture is skipped without error, and the count stays at the
    // fixture's one image.
    atelier->addPreviewImage(dir.file("notes.txt"));
    EXPECT_EQ(atelier->previewImages().count(), 1);
    ASSERT_TRUE(oskaImageIO.saveImage(dir.file("photo.png"), osk_test::makeNoiseImage(64, 48, 2),
                                      EncodingFormat{EncodingFormat::PNG}));
    atelier->addPreviewImage(dir.file("photo.png"));
    EXPECT_EQ(atelier->previewImages().count(), 2);
}

}  // namespace
