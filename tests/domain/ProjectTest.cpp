/*
 * Exercises Project, which pairs a source photograph with a painted result and keeps a workspace
 * file and a row in the workspaces table for recovery. Each test works in a fresh temporary folder
 * with its own SQLite file and procedural brushes and textures. Painting needs setup() first, and
 * the tests wrap gestures in the undo queue's saveBeforePaint and cropAndCommit. The checks follow
 * a project through construction, blending, workspace saving and reopening, autosave timing,
 * renderer choice and undo. They also confirm that refused or failed constructions leave no
 * workspace row behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <utility>

#include "db/sqlite/sqlite3x.h"
#include "domain/project.h"
#include "image/OskaImageIO.h"
#include "objects/StockBitmaps.h"
#include "objects/proceduralBitmaps.h"
#include "rendering/PaintEngine.h"
#include "rendering/StrokeData.h"
#include "support/ExpectError.h"
#include "support/ImageCompare.h"
#include "support/StrokeFixtures.h"
#include "support/TestSupport.h"

using osk::ImageRGBA;
using osk::Point;
using osk::Project;
using osk::Rect;
using osk_test::samePixels;

namespace {

// Reads a whole file as bytes. A missing file gives an empty string, because the stream yields no
// characters.
std::string fileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes width, height and byte count as three 4-byte host-order integers. The damaged-file cases
// put this header before their payload.
void writeRecordHeader(std::ofstream& out, uint32_t width, uint32_t height, uint32_t bytes) {
    out.write(reinterpret_cast<const char*>(&width), 4);
    out.write(reinterpret_cast<const char*>(&height), 4);
    out.write(reinterpret_cast<const char*>(&bytes), 4);
}

// Members are built in declaration order, so the temporary folder exists before the database file
// inside it is opened.
class ProjectTest : public ::testing::Test {
protected:
    osk_test::TempDir dir;
    sqlite3x::sqlite3_connection db{dir.file("ae.db")};
    std::shared_ptr<osk::StockBitmaps> brushes = osk::makeProceduralBrushes();
    std::shared_ptr<osk::StockBitmaps> textures = osk::makeProceduralTextures();
    osk::ApplySettings settings;

    // The image is taken by value because the constructor empties the image it is given, so the
    // caller's copy survives. The undo, sameImage and background arguments pass through unchanged.
    std::unique_ptr<Project> makeProject(ImageRGBA image, bool undo = true, bool sameImage = true,
                                         unsigned background = 0xffffffffu) {
        return std::make_unique<Project>(dir.path(), db, brushes, textures, image, settings, undo, sameImage,
                                         background);
    }
    // Opens a project from a native file path instead of from pixels.
    std::unique_ptr<Project> openNative(const std::string& path) {
        return std::make_unique<Project>(dir.path(), db, brushes, textures, path, settings, true);
    }
};

}  // namespace

TEST_F(ProjectTest, PlainBackgroundLeavesThePhotographAlone) {
    ImageRGBA photo = osk_test::makeAsymmetricImage(12, 8);
    const ImageRGBA original(photo);
    // With sameImage false and a background colour, the result is a plain canvas of that colour,
    // not a copy of the photograph.
    Project project(dir.path(), db, brushes, textures, photo, settings, true, false, 0xFF0000FFu);
    EXPECT_FALSE(photo.isValid());  // moved into the project
    EXPECT_TRUE(samePixels(project.source(), original));
    for (size_t i = 0; i < project.result().pixelCount(); ++i) ASSERT_EQ(project.result().pixels[i], 0xFF0000FFu);
    EXPECT_EQ(project.width(), 12);
    EXPECT_FALSE(project.modified());
}

TEST_F(ProjectTest, BlendedImageMixesPaintingOverPhotograph) {
    ImageRGBA black(6, 4);
    auto project = makeProject(black, false, false, 0xFFFFFFFFu);
    // The photograph is black and the painting white. A weight of 255 gives the painting, 0 gives
    // the photograph, and 128 gives a grey between them.
    EXPECT_EQ(project->blendedImage(128)->at(2, 2), 0xff7f7f7fu);
    EXPECT_EQ(project->blendedImage(255)->at(0, 0), 0xffffffffu);
    EXPECT_EQ(project->blendedImage(0)->at(0, 0), 0xff000000u);
    // The rectangle starts at column 4 and overhangs the 6-pixel width, so the part is clipped to
    // 6 - 4 = 2 columns. The second rectangle yields no image at all.
    const auto part = project->blendedImage(Rect<int>(4, 2, 10, 10), 128);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->width, 2u);
    EXPECT_EQ(project->blendedImage(Rect<int>(1, 1, 1, 3), 128), nullptr);
}

TEST_F(ProjectTest, WorkspaceFileRoundTripAndRowLifetime) {
    std::string file;
    ImageRGBA painted;
    {
        auto project = makeProject(osk_test::makeNoiseImage(9, 7, 11), true, false, 0xff336699u);
        file = project->workspaceFileName();
        // The number in the name is the workspace row id, which is 1 in this fresh database.
        EXPECT_EQ(file, dir.path() + "/workspace_1project.cvn");
        EXPECT_TRUE(project->workspaceSaved());
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_TRUE(osk::WorkSpace::Check(db));
        painted = project->result();
    }
    EXPECT_FALSE(osk::WorkSpace::Check(db));  // closing removes the row but keeps the file
    const std::string copy = dir.file("copy.cvn");
    std::filesystem::copy_file(file, copy);
    // Reopening from a copy shows that the file carries both the painted result and the source
    // photograph.
    auto reopened = openNative(copy);
    EXPECT_TRUE(samePixels(reopened->result(), painted));
    EXPECT_TRUE(samePixels(reopened->source(), osk_test::makeNoiseImage(9, 7, 11)));
}

TEST_F(ProjectTest, WithoutAWorkspaceFolderNothingIsKeptForRecovery) {
    osk::WorkSpace::CreateTableIfNotExists(db);
    // Row 5 stands for a project that another session left open.
    db.executenonquery("INSERT INTO workspaces(id) VALUES (5);");  // another session's open project
    // An empty folder path turns workspace files off. This constructor takes separate source and
    // result images of equal size.
    Project project("", db, brushes, textures, osk_test::makeNoiseImage(9, 7, 11), osk_test::makeNoiseImage(9, 7, 3),
                    settings, false);
    EXPECT_TRUE(project.saveWorkSpace());
    EXPECT_EQ(project.workspaceFileName(), "");
    // The other session's row is left in place and is still reported for recovery.
    EXPECT_EQ(osk::WorkSpace::RecoverSessionID(db), 5);
    // No file in the folder may start with "workspace_"; rfind at position 0 tests for that
    // prefix.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().rfind("workspace_", 0), 0u) << entry.path();
}

TEST_F(ProjectTest, DamagedWorkspaceFilesAreRejected) {
    struct Case {
        const char* name;
        uint32_t width, height, bytes;
        size_t payload;
    };
    // Each header is inconsistent in one way: zero width, an over-wide image, 60 bytes declared
    // where 4 x 4 x 4 = 64 are due, or 64 declared with only 20 present.
    const Case cases[] = {
        {"width 0", 0, 4, 0, 0},
        {"width 20001", 20001, 1, 20001 * 4, 16},
        {"wrong byte count", 4, 4, 60, 60},
        {"truncated", 4, 4, 64, 20},
    };
    for (const Case& c : cases) {
        // The same path is truncated and rewritten for every case.
        const std::string path = dir.file("bad.cvn");
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            writeRecordHeader(out, c.width, c.height, c.bytes);
            out << std::string(c.payload, '\x7f');
        }
        SCOPED_TRACE(c.name);
        osk_test::expectMessage([&] { openNative(path); }, "Invalid file format");
        EXPECT_FALSE(osk::WorkSpace::Check(db));  // a failed open leaves no row behind
    }
    // A path that does not exist fails with a runtime_error rather than the format message.
    EXPECT_THROW(openNative(dir.file("missing.cvn")), std::runtime_error);
}

TEST_F(ProjectTest, PhotographAndPaintingOfDifferentSizesAreRefused) {
    const ImageRGBA photo = osk_test::makeNoiseImage(8, 6, 2);
    const ImageRGBA wider = osk_test::makeNoiseImage(9, 6, 3);
    const ImageRGBA taller = osk_test::makeNoiseImage(8, 7, 4);
    // The width differs with either image as the wider one; the height differs in one direction
    // only.
    const std::pair<const ImageRGBA*, const ImageRGBA*> mismatches[] = {{&photo, &wider}, {&wider, &photo},
                                                                        {&photo, &taller}};
    for (const auto& [source, result] : mismatches)
        EXPECT_THROW(Project(dir.path(), db, brushes, textures, *source, *result, settings, true),
                     std::invalid_argument);
    EXPECT_FALSE(osk::WorkSpace::Check(db));  // the refused project leaves no row behind
}

TEST_F(ProjectTest, FailedWorkspaceWriteKeepsThePreviousFile) {
    // The 64 x 64 noise image is large enough that writing it exceeds the 1024-byte limit set
    // below.
    auto project = makeProject(osk_test::makeNoiseImage(64, 64, 3));
    const std::string file = project->workspaceFileName();
    const std::string before = fileContent(file);
    ASSERT_FALSE(before.empty());

    // Marks the project unsaved, as an edit would, so that the save below is actually attempted.
    project->setWorkspaceSaved(false);
    {
        osk_test::FileSizeLimit limit(1024);
        EXPECT_FALSE(project->saveWorkSpace());
        // Native saving reports the same failure by throwing, where saveWorkSpace returns false.
        EXPECT_THROW(project->saveNative(file), std::runtime_error);
    }
    EXPECT_FALSE(project->workspaceSaved());
    // The failed writes leave the earlier file unchanged byte for byte. Once the limit is lifted,
    // saving succeeds again.
    EXPECT_EQ(fileContent(file), before);
    EXPECT_TRUE(project->saveWorkSpace());

    // A folder that cannot be written does not stop the project from opening.
    const ImageRGBA small = osk_test::makeNoiseImage(4, 4, 1);
    // The workspace folder does not exist. Construction still succeeds, without a workspace file,
    // and reports the project unsaved.
    Project elsewhere(dir.file("no/such/folder"), db, brushes, textures, small, small, settings, false);
    EXPECT_FALSE(elsewhere.workspaceSaved());
}

TEST_F(ProjectTest, AutosaveWaitsForChangesAndFifteenSeconds) {
    auto project = makeProject(osk_test::makeNoiseImage(8, 8, 5));
    std::time_t now = 1000;
    // Replaces the wall clock so the waiting time can be stepped in whole seconds.
    project->setClock([&now] { return now; });
    EXPECT_FALSE(project->needAutosave());  // saved at construction
    project->setWorkspaceSaved(false);
    EXPECT_TRUE(project->needAutosave());
    project->autosave();
    EXPECT_TRUE(project->workspaceSaved());
    project->setWorkspaceSaved(false);
    now += 15;
    // 15 seconds after the last save is not enough but 16 is, so the wait must be strictly longer
    // than 15 seconds.
    EXPECT_FALSE(project->needAutosave());
    now += 1;
    EXPECT_TRUE(project->needAutosave());
    EXPECT_THROW(project->save(dir.file("x.png")), std::runtime_error);
}

TEST_F(ProjectTest, PaintingBeforeSetupDoesNothing) {
    // Without setup(), autoPaint changes no pixels, sets no changed rectangle and leaves the
    // modified flag clear.
    auto project = makeProject(osk_test::makeNoiseImage(32, 32, 8));
    const ImageRGBA before(project->result());
    project->autoPaint(Point<int>(16, 16), 1.0f, osk_test::makeTestStyle());
    EXPECT_FALSE(project->changedRect().isValid());
    EXPECT_FALSE(project->modified());
    EXPECT_TRUE(samePixels(project->result(), before));
}

TEST_F(ProjectTest, EachPaintCallChoosesItsRenderer) {
    auto project = makeProject(osk_test::sourcePhotoCrop(80, 60));
    ASSERT_TRUE(project->setup(nullptr));
    const osk::Style style = osk_test::makeTestStyle();
    const auto curve = osk_test::makeCurve({{10, 10}, {30, 20}, {50, 15}, {70, 40}});
    // A reference to the engine's renderer selector, so the choice each paint call makes can be
    // read back.
    auto& algorithm = project->engine()->algorithm;

    // Each call starts from the other renderer, so an unchanged value would fail the check.
    // curvePaint picks BitmapNew; bezierPaint and autoPaint pick BitmapStroke.
    algorithm = osk::StrokeRenderer::BitmapStroke;
    project->curvePaint(*curve, 1.0f, style, 1.0);
    EXPECT_EQ(algorithm, osk::StrokeRenderer::BitmapNew);
    project->bezierPaint(*curve, 1.0f, style);
    EXPECT_EQ(algorithm, osk::StrokeRenderer::BitmapStroke);
    algorithm = osk::StrokeRenderer::BitmapNew;
    project->autoPaint(Point<int>(40, 30), 1.0f, style);
    EXPECT_EQ(algorithm, osk::StrokeRenderer::BitmapStroke);
    EXPECT_TRUE(project->modified());
}

TEST_F(ProjectTest, GestureOutsideThePaintingAddsNoUndoStep) {
    auto project = makeProject(osk_test::sourcePhotoCrop(80, 60));
    ASSERT_TRUE(project->setup(nullptr));
    auto& undo = *project->undoQueue();
    undo.saveBeforePaint();
    // A point far outside the 80 x 60 painting changes no pixel. The gesture still marks the
    // project modified and its workspace unsaved.
    project->autoPaint(Point<int>(100000, 100000), 1.0f, osk_test::makeTestStyle());
    undo.cropAndCommit();
    EXPECT_FALSE(project->changedRect().isValid());
    EXPECT_TRUE(project->modified());
    EXPECT_FALSE(project->workspaceSaved());
    // cropAndCommit found nothing changed, so no undo step was stored.
    EXPECT_FALSE(undo.canUndo());
}

// A whole session without a user interface: photograph, feature map, 200 automatic bursts,
// then undo of the last gesture.
TEST_F(ProjectTest, AutomaticPaintingCoversThePictureAndUndoes) {
    const std::string photoPath = osk_test::sharedPhoto("chelsea_cat_451x300.png");
    // Skipped when the shared photograph folder cannot be found.
    if (photoPath.empty()) GTEST_SKIP() << "shared photos not found";
    ImageRGBA photo;
    ASSERT_TRUE(osk::oskaImageIO.loadImage(photoPath, photo));
    auto project = makeProject(std::move(photo), true, false, 0xffffffffu);
    int lastProgress = -1;
    // The progress callback returns true to let setup continue, and its last report must be 100.
    ASSERT_TRUE(project->setup([&lastProgress](int percent) {
        lastProgress = percent;
        return true;
    }));
    EXPECT_EQ(lastProgress, 100);

    const int flags = osk_test::flagBit(osk::StyleFlag::TexturedBrushes);
    const osk::Style style = osk_test::makeTestStyle(osk::softRoundBrushUID(), flags);
    // The share of result pixels that are no longer white, the background this project was given.
    auto changedShare = [&project] {
        size_t changed = 0;
        for (size_t i = 0; i < project->result().pixelCount(); ++i) changed += project->result().pixels[i] != 0xffffffffu;
        return static_cast<double>(changed) / project->result().pixelCount();
    };

    // A fixed seed makes every run paint the same 200 points.
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> xs(0, project->width() - 1), ys(0, project->height() - 1);
    auto& undo = *project->undoQueue();
    std::vector<double> coverage;
    ImageRGBA beforeLast;
    for (int burst = 0; burst < 200; ++burst) {
        // The result is kept from just before the last burst, so undoing that burst can be checked
        // against it.
        if (burst == 199) beforeLast = project->result();
        undo.saveBeforePaint();
        project->autoPaint(Point<int>(xs(rng), ys(rng)), 1.0f, style);
        undo.cropAndCommit();
        // Sampled after bursts 49, 99, 149 and 199. The four values must rise each time, start
        // above 5 percent and end above half.
        if (burst % 50 == 49) coverage.push_back(changedShare());
    }
    ASSERT_EQ(coverage.size(), 4u);
    EXPECT_GT(coverage[0], 0.05);
    for (size_t i = 1; i < coverage.size(); ++i) EXPECT_GT(coverage[i], coverage[i - 1]);
    EXPECT_GT(coverage.back(), 0.5);
    EXPECT_TRUE(project->modified());

    Rect<int> restored;
    // undo reports the area it restored through its out parameter.
    undo.undo(restored);
    EXPECT_TRUE(restored.isValid());
    EXPECT_TRUE(samePixels(project->result(), beforeLast));
}
