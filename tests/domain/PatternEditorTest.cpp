/*
 * Tests the pattern editor's controller, a DialogController built over a shared Pattern with
 * callbacks that the fixture records: an open count, canvas paints, thumbnails by variant index,
 * captions, and yes/no questions answered from a field. Tests drive it with openSelected, tool
 * selection and mouse press, move and release, then check the pattern's frames, its modified flag
 * and the recorded pictures. A second fixture places a live Atelier in the global pointer, so that
 * answering yes on close saves into its current pattern folder, and reads rows back to check what
 * was stored.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "domain/Atelier.h"
#include "domain/Folder.h"
#include "domain/Folders.h"
#include "domain/patternEditorCtrl.h"
#include "objects/Pattern.h"
#include "support/AtelierFixture.h"
#include "support/FixtureDb.h"
#include "support/TestSupport.h"

namespace {

using osk::ImageRGBA;
using osk::Pattern;
using osk::Point;
using osk::PointsSequence;
using osk::Rect;
using osk::PatternEditor::DialogController;
using Frame = osk::PolylineSet<int>::Type;

// Opaque white and black; isDark reads the low three bytes as colour channels and ignores the top
// one.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

// Builds a stroke straight from a point list, so that frames can be written inline.
PointsSequence<int> stroke(std::initializer_list<Point<int>> points) {
    PointsSequence<int> s;
    s.points = points;
    return s;
}

// Frames become nested point vectors, so that expectations can be written as brace lists.
std::vector<std::vector<Point<int>>> pointsOf(const Frame& frame) {
    std::vector<std::vector<Point<int>>> out;
    for (const auto& s : frame) out.push_back(s.points);
    return out;
}

// Thumbnail strokes are about a pixel wide: grey rather than black.
bool isDark(uint32_t c) { return (c & 0xFF) < 160 && ((c >> 8) & 0xFF) < 160 && ((c >> 16) & 0xFF) < 160; }

// Bounds of the dark pixels inside the picture's frame; Empty when none.
Rect<int> darkBoxInside(const ImageRGBA& image) {
    // The 3-pixel inset keeps the thumbnail's border, drawn black or in the current variant's
    // colour, out of the box; e.g. a grey 0xFF808080 counts as dark, since each channel is 128.
    Rect<int> box(Rect<int>::Empty);
    for (int y = 3; y < int(image.height) - 3; ++y)
        for (int x = 3; x < int(image.width) - 3; ++x)
            if (isDark(image.at(x, y))) box.update(Point<int>(x, y));
    return box;
}

// An editor on a pattern, with everything it tells the window recorded.
class PatternEditorTest : public ::testing::Test {
protected:
    // Replaces any earlier editor; the callbacks capture this, so the recorded fields fill as the
    // editor reports, and the canvas and thumbnail sizes passed here are the 300 and 64 the tests
    // read back.
    void edit(std::shared_ptr<Pattern> p) {
        pattern = std::move(p);
        editor = std::make_unique<DialogController>(
            pattern, 5, Point<unsigned>(300, 300), Point<unsigned>(64, 64), [this] { ++opened; }, [] {},
            [this](const ImageRGBA& canvas) {
                ++paints;
                lastCanvas = canvas;
            },
            [this](const ImageRGBA& thumb, unsigned index) { thumbs[index] = thumb; },
            [this](const std::string& caption) { captions.push_back(caption); },
            [this](const std::string& message, const std::string& question) {
                questions.emplace_back(message, question);
                // Every question returns the current value of answer, so a test sets answer before
                // closing.
                return answer;
            });
    }

    // A pattern as loaded: no unsaved edits.
    static std::shared_ptr<Pattern> patternOf(std::vector<Frame> frames) {
        // Frames are assigned directly rather than through add, and the opening test finds
        // modified still false.
        auto p = std::make_shared<Pattern>();
        p->frames = std::move(frames);
        return p;
    }

    // A new pattern the way the editor window starts one: one empty variant.
    void editNewPattern() {
        auto p = std::make_shared<Pattern>();
        p->add(Frame());
        edit(p);
        // Opened before any tool is used, so the first variant is current and shown.
        editor->openSelected();
    }

    // Presses at the first point, moves through the middle ones and releases at the last; a
    // two-point path makes no move at all.
    void drag(std::vector<Point<int>> path) {
        editor->mouseDown(path.front().x, path.front().y);
        for (std::size_t i = 1; i + 1 < path.size(); ++i) editor->mouseMove(path[i].x, path[i].y);
        editor->mouseUp(path.back().x, path.back().y);
    }

    // Reads the frame from the shared pattern, so the editor's changes show at once.
    Frame currentFrame() const { return pattern->frameAt(editor->currentFrame); }

    std::shared_ptr<Pattern> pattern;
    std::unique_ptr<DialogController> editor;
    int opened = 0;
    int paints = 0;
    ImageRGBA lastCanvas;
    // Keyed by variant index, so redrawing a thumbnail overwrites it and size() counts distinct
    // variants drawn.
    std::map<unsigned, ImageRGBA> thumbs;
    std::vector<std::string> captions;
    std::vector<std::pair<std::string, std::string>> questions;
    bool answer = false;
};

TEST_F(PatternEditorTest, OpeningShowsTheFirstVariantAndItsThumbnail) {
    edit(patternOf({{stroke({{10, 10}, {200, 200}})}, {stroke({{50, 250}, {250, 50}})}}));
    editor->openSelected();

    EXPECT_EQ(opened, 1);
    EXPECT_EQ(captions, std::vector<std::string>{"Variant: 1"});
    EXPECT_EQ(editor->currentFrame, 0u);
    EXPECT_EQ(lastCanvas.width, 300u);
    EXPECT_EQ(lastCanvas.height, 300u);
    // (100,100) lies on the first diagonal stroke; (100,200) is off both.
    EXPECT_EQ(lastCanvas.at(100, 100), kBlack) << "the stroke, 3 pixels wide";
    EXPECT_EQ(lastCanvas.at(100, 200), kWhite);
    EXPECT_EQ(lastCanvas.at(1, 150), kBlack) << "the frame inset by one pixel";
    EXPECT_EQ(lastCanvas.at(0, 150), kWhite);
    ASSERT_EQ(thumbs.size(), 2u) << "thumbnails only for the variants that exist";
    EXPECT_EQ(thumbs[0].width, 64u);
    EXPECT_EQ(thumbs[0].at(32, 0), 0xFFAA0000) << "the current variant's thumbnail is framed in its colour";
    EXPECT_EQ(thumbs[1].at(32, 0), kBlack);
    EXPECT_FALSE(pattern->modified) << "looking changes nothing";
}

// While the pencil drags, the frame holds one stroke rebuilt at every move with all the raw
// points, x-19 of them at x (e.g. 2 at x=21); on release a simplified copy replaces it.
TEST_F(PatternEditorTest, PencilShowsTheRawStrokeAndStoresItSimplified) {
    editNewPattern();
    editor->toolSelected(osk::PatternEditor::Pencil);

    editor->mouseDown(20, 100);
    EXPECT_TRUE(currentFrame().empty()) << "a single point is not shown";
    for (int x = 21; x < 69; ++x) {
        editor->mouseMove(x, 100);
        ASSERT_EQ(currentFrame().size(), 1u) << "the shown copy is replaced at every move";
        ASSERT_EQ(currentFrame()[0].size(), std::size_t(x - 19));
    }
    EXPECT_EQ(lastCanvas.at(40, 100), kBlack) << "the stroke shows while it is drawn";
    editor->mouseUp(69, 100);

    EXPECT_EQ(pointsOf(currentFrame()), (std::vector<std::vector<Point<int>>>{{{20, 100}, {69, 100}}}))
        << "50 points on a straight line keep their ends";
    EXPECT_TRUE(pattern->modified);
    EXPECT_TRUE(darkBoxInside(thumbs[0]).isValid()) << "the thumbnail follows the stroke";

    // A corner is kept; a click without movement stores a stroke of two equal points.
    drag({{100, 100}, {150, 150}, {200, 100}});
    drag({{250, 250}, {250, 250}});
    ASSERT_EQ(currentFrame().size(), 3u);
    EXPECT_EQ(currentFrame()[1].points, (std::vector<Point<int>>{{100, 100}, {150, 150}, {200, 100}}));
    EXPECT_EQ(currentFrame()[2].points, (std::vector<Point<int>>{{250, 250}, {250, 250}}));
}

// Moves and a release with no press before them add nothing.
TEST_F(PatternEditorTest, PencilIgnoresMovesWithoutAPressedButton) {
    editNewPattern();
    editor->toolSelected(osk::PatternEditor::Pencil);
    editor->mouseMove(10, 10);
    editor->mouseUp(20, 20);
    EXPECT_TRUE(currentFrame().empty());
}

// Grab radius: (208,200) is 8 pixels from the end point (200,200) and grabs nothing; (200,207) is
// 7 away and grabs it.
TEST_F(PatternEditorTest, ArrowDragsThePointItGrabs) {
    const Frame drawn = {stroke({{100, 100}, {200, 100}}), stroke({{100, 200}, {200, 200}})};
    edit(patternOf({drawn}));
    editor->openSelected();

    // 8 pixels away grabs nothing, and dragging then changes nothing.
    drag({{208, 200}, {250, 250}, {250, 250}});
    EXPECT_EQ(pointsOf(currentFrame()), pointsOf(drawn));
    EXPECT_FALSE(pattern->modified);

    // 7 pixels away grabs the point; it follows the moves until the button is up.
    drag({{200, 207}, {230, 240}, {240, 250}, {245, 255}});
    // The point stops at the last move, (240,250); the release position (245,255) is not applied.
    EXPECT_EQ(currentFrame()[1].points, (std::vector<Point<int>>{{100, 200}, {240, 250}}));
    EXPECT_EQ(currentFrame()[0].points, drawn[0].points);
    editor->mouseMove(10, 10);
    EXPECT_EQ(currentFrame()[1][1], Point<int>(240, 250)) << "released";
    EXPECT_TRUE(pattern->modified);
}

TEST_F(PatternEditorTest, ArrowShowsThePointsAndHighlightsTheOneUnderTheMouse) {
    edit(patternOf({{stroke({{100, 100}, {200, 150}})}}));
    editor->openSelected();
    // (95,100) is 5 pixels left of the point (100,100).
    EXPECT_EQ(lastCanvas.at(95, 100), 0xFF99CCCC) << "a circle of radius 5 round each point";
    // (102,101) is about 2.2 pixels from (100,100), so only that point changes colour.
    editor->mouseMove(102, 101);
    EXPECT_EQ(lastCanvas.at(95, 100), 0xFFFF9900) << "the point within 5 pixels of the mouse";
    EXPECT_EQ(lastCanvas.at(195, 150), 0xFF99CCCC);

    editor->toolSelected(osk::PatternEditor::Pencil);
    EXPECT_EQ(lastCanvas.at(95, 100), kWhite) << "the pencil shows no points";
}

// Erasing the only variant does nothing; adding stops at five, so indices 0 to 4 exist and five
// thumbnails are drawn.
TEST_F(PatternEditorTest, VariantsAreAddedUpToFiveAndErasedDownToOne) {
    editNewPattern();
    EXPECT_TRUE(editor->canAddVariant());
    EXPECT_FALSE(editor->canEraseVariant());
    editor->eraseVariantClick();
    EXPECT_EQ(pattern->frames.size(), 1u);

    for (unsigned n = 2; n <= 5; ++n) {
        editor->addVariantClick();
        EXPECT_EQ(pattern->frames.size(), n);
        EXPECT_EQ(editor->currentFrame, n - 1) << "the new variant is current";
    }
    EXPECT_FALSE(editor->canAddVariant());
    editor->addVariantClick();
    EXPECT_EQ(pattern->frames.size(), 5u);
    EXPECT_TRUE(editor->isFrameVisible(4));
    EXPECT_FALSE(editor->isFrameVisible(5));
    EXPECT_EQ(thumbs.size(), 5u);
}

TEST_F(PatternEditorTest, ErasingKeepsAValidCurrentVariant) {
    std::vector<Frame> frames;
    // Variant k starts at (k,k), so a first point tells which former variant is now shown.
    for (int k = 0; k < 3; ++k) frames.push_back({stroke({{k, k}, {k + 50, k}})});
    edit(patternOf(frames));
    editor->openSelected();

    editor->setCurrentFrame(2);
    EXPECT_EQ(captions.back(), "Variant: 3");
    editor->eraseVariantClick();
    EXPECT_EQ(editor->currentFrame, 1u) << "the last variant erased: the new last one is current";
    EXPECT_EQ(pattern->frames.size(), 2u);

    editor->setCurrentFrame(0);
    editor->eraseVariantClick();
    EXPECT_EQ(editor->currentFrame, 0u);
    EXPECT_EQ(currentFrame()[0][0], Point<int>(1, 1)) << "the former second variant";

    const auto captionsBefore = captions;
    // Index 4 is past the end: no caption is added and the current variant stays.
    editor->setCurrentFrame(4);
    EXPECT_EQ(captions, captionsBefore) << "a variant that does not exist is ignored";
    EXPECT_EQ(editor->currentFrame, 0u);
}

// The drawing is 280 pixels tall and 40 wide; its thumbnail must keep white above and below, with
// a height near 64*64/84, about 48.8, give or take 3.
TEST_F(PatternEditorTest, VariantThumbnailShowsATallDrawingWhole) {
    edit(patternOf(
        {{stroke({{150, 10}, {150, 290}}), stroke({{130, 10}, {170, 10}}), stroke({{130, 290}, {170, 290}})}}));
    editor->openSelected();
    const Rect<int> box = darkBoxInside(thumbs[0]);
    ASSERT_TRUE(box.isValid());
    EXPECT_GT(box.top(), 4) << "white above the top bar";
    EXPECT_LT(box.bottom(), 59) << "white below the bottom bar";
    EXPECT_NEAR(box.bottom() - box.top(), 64.0 * 64 / (80 + 4), 3.0) << "scaled to 64, in a square of 80 plus margins";
}

TEST_F(PatternEditorTest, ClosingAnUnchangedPatternAsksNothing) {
    edit(patternOf({{stroke({{10, 10}, {20, 20}})}}));
    editor->openSelected();
    editor->closeSelected();
    EXPECT_TRUE(questions.empty());
}

// Refusing a new pattern leaves its id at -1 and its drawn stroke in place; its question differs
// from the one for a stored pattern.
TEST_F(PatternEditorTest, RefusingToSaveANewPatternLeavesItAsDrawn) {
    editNewPattern();
    editor->toolSelected(osk::PatternEditor::Pencil);
    drag({{10, 10}, {50, 60}, {90, 10}});
    answer = false;
    editor->closeSelected();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].first, "A new pattern has been created");
    EXPECT_EQ(questions[0].second, "Do you want to save it?");
    EXPECT_EQ(pattern->id, -1);
    EXPECT_EQ(currentFrame().size(), 1u);
}

TEST_F(PatternEditorTest, RefusingToSaveAStoredPatternRestoresItsFrames) {
    osk_test::FixtureDb db;
    const int id = int(osk_test::insertPattern(db.connection(), 1, "leaf", false,
                                               {{{{10, 10}, {100, 100}}}, {{{5, 5}, {6, 60}}}}));
    // A stored pattern with two frames, loaded from a fixture database.
    auto stored = std::make_shared<Pattern>(db.connection(), id);
    edit(stored);
    editor->openSelected();
    // With no tool chosen the arrow is active, as in the arrow tests, so this drag moves the point
    // at (100,100).
    drag({{100, 100}, {150, 120}, {160, 130}});
    editor->addVariantClick();
    ASSERT_TRUE(pattern->modified);

    answer = false;
    editor->closeSelected();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].first, "The pattern has been modified");
    EXPECT_EQ(questions[0].second, "Do you want to save your changes?");
    // Refusing restores the two stored frames and clears modified, undoing both the drag and the
    // added variant.
    EXPECT_FALSE(pattern->modified);
    ASSERT_EQ(pattern->frames.size(), 2u);
    EXPECT_EQ(pointsOf(pattern->frames[0]), (std::vector<std::vector<Point<int>>>{{{10, 10}, {100, 100}}}));
}

// The constructor throws invalid_argument for a null pattern or a missing question callback; every
// display callback may be null.
TEST_F(PatternEditorTest, NeedsAPatternAndAWayToAsk) {
    const auto ask = [](const std::string&, const std::string&) { return true; };
    EXPECT_THROW(DialogController(nullptr, 5, Point<unsigned>(300, 300), Point<unsigned>(64, 64), nullptr, nullptr,
                                  nullptr, nullptr, nullptr, ask),
                 std::invalid_argument);
    EXPECT_THROW(DialogController(std::make_shared<Pattern>(), 5, Point<unsigned>(300, 300), Point<unsigned>(64, 64),
                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                 std::invalid_argument);
    // Without the display callbacks the editor still runs.
    auto p = std::make_shared<Pattern>();
    // One empty variant, as editNewPattern gives; a pencil press at (1,1) and release at (30,30)
    // with no move still store one stroke.
    p->add(Frame());
    DialogController quiet(p, 5, Point<unsigned>(300, 300), Point<unsigned>(64, 64), nullptr, nullptr, nullptr,
                           nullptr, nullptr, ask);
    quiet.openSelected();
    quiet.toolSelected(osk::PatternEditor::Pencil);
    quiet.mouseDown(1, 1);
    quiet.mouseUp(30, 30);
    EXPECT_EQ(p->frames[0].size(), 1u);
}

}  // namespace

// The editor inside a running application core, saving into its pattern folder.
class PatternEditorSaveTest : public PatternEditorTest {
protected:
    // Each test builds the database and sets the global core, whose current pattern folder the
    // saves are expected to reach; TearDown resets it, so the next test starts without a core.
    void SetUp() override {
        osk_test::createAtelierDatabase(dir.file("ae.db"));
        osk::atelierGlobal = std::make_shared<osk::Atelier>(dir.file("ae.db"), osk_test::kFixturePreviewWidth,
                                                            osk_test::kFixturePreviewHeight);
        // The folder object is taken from the core, so the tests see the same list the editor
        // appends to.
        folder = osk::atelierGlobal->patternFolders().currentFolder();
    }
    void TearDown() override { osk::atelierGlobal.reset(); }

    // Reads the row back into a new Pattern, apart from the edited object.
    Pattern reloaded(int id) { return Pattern(osk::atelierGlobal->dbCon(), id); }

    osk_test::TempDir dir;
    std::shared_ptr<osk::Folder<Pattern>> folder;
};

TEST_F(PatternEditorSaveTest, NewPatternIsAppendedToTheCurrentFolderAndMadeCurrent) {
    // The fixture database starts with three patterns in the current folder.
    ASSERT_EQ(folder->elements.size(), 3u);
    editNewPattern();
    editor->toolSelected(osk::PatternEditor::Pencil);
    drag({{10, 10}, {50, 60}, {90, 10}});
    editor->addVariantClick();
    // This straight three-point stroke is stored as its two ends, while the first variant's corner
    // keeps all three points.
    drag({{20, 200}, {120, 200}, {220, 200}});
    answer = true;
    editor->closeSelected();

    EXPECT_EQ(questions.back().second, "Do you want to save it?");
    ASSERT_EQ(folder->elements.size(), 4u);
    EXPECT_EQ(folder->current(), pattern);
    EXPECT_EQ(folder->currentIndex, 3);
    EXPECT_GE(pattern->id, 0);
    EXPECT_FALSE(pattern->modified);
    const Pattern stored = reloaded(pattern->id);
    ASSERT_EQ(stored.frames.size(), 2u);
    EXPECT_EQ(pointsOf(stored.frames[0]), (std::vector<std::vector<Point<int>>>{{{10, 10}, {50, 60}, {90, 10}}}));
    EXPECT_EQ(pointsOf(stored.frames[1]), (std::vector<std::vector<Point<int>>>{{{20, 200}, {220, 200}}}));
}

// Even when the answer is yes, a new pattern with no strokes in any variant is not stored, and the
// folder and its current index stay as they were.
TEST_F(PatternEditorSaveTest, NewPatternWithoutStrokesIsNotKept) {
    editNewPattern();
    editor->addVariantClick();
    answer = true;
    editor->closeSelected();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(folder->elements.size(), 3u);
    EXPECT_EQ(folder->currentIndex, 0);
    EXPECT_EQ(pattern->id, -1);
}

TEST_F(PatternEditorSaveTest, ChangedStoredPatternIsSavedInPlace) {
    folder->current(1);
    edit(folder->current());
    editor->openSelected();
    const int id = pattern->id;
    // Bars: the first stroke runs from (0, 0) to (0, 80); move its lower end.
    drag({{2, 78}, {30, 90}, {30, 90}});
    // Erasing the second variant leaves one.
    editor->setCurrentFrame(1);
    editor->eraseVariantClick();
    answer = true;
    editor->closeSelected();

    EXPECT_EQ(questions.back().second, "Do you want to save your changes?");
    EXPECT_EQ(folder->elements.size(), 3u);
    EXPECT_EQ(pattern->id, id);
    EXPECT_FALSE(pattern->modified);
    const Pattern stored = reloaded(id);
    ASSERT_EQ(stored.frames.size(), 1u) << "the erased variant is gone";
    // The moved end is at (30,90), the last move, and the variant's other strokes remain, three in
    // all.
    EXPECT_EQ(stored.frames[0][0].points, (std::vector<Point<int>>{{0, 0}, {30, 90}}));
    EXPECT_EQ(stored.frames[0].size(), 3u);
}
