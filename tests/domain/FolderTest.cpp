// Folders of styles and patterns over a fixture database.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <boost/format.hpp>

#include "db/sqlite/sqlite3x.h"
#include "domain/Folders.h"
#include "objects/Pattern.h"
#include "objects/style.h"
#include "support/ExpectError.h"
#include "support/FixtureDb.h"
#include "support/ImageCompare.h"

namespace {

using osk::Folder;
using osk::Folders;
using osk::Pattern;
using osk::Style;
using osk_test::expectMessage;

// Brush and texture identifiers given to every style the helpers insert; the skip test contrasts
// them with a too-short brush id, whose row is left out when the folder loads.
const std::string brush = "000000010000000200000003000000ff";
const std::string texture = "0000000a0000000b0000000c0000000d";

// Each test gets a fresh fixture database; db is declared after fixture, so it is initialised from
// an already constructed connection.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sample photograph new styles are previewed on.
        const std::string picture = osk_test::pngBytes(osk_test::makeAsymmetricImage(16, 12));
        // The same encoded picture fills both image arguments of the preview row.
        osk_test::insertPreviewImage(*db, picture, picture);
    }

    // Type 0 is a style folder and type 1 a pattern folder, as the Folders<Style> and
    // Folders<Pattern> loads below show; the row id is narrowed to int to match the ids the domain
    // objects report.
    int addFolder(const std::string& name, int type) {
        return static_cast<int>(osk_test::insertFolder(*db, name, type));
    }
    int addStyle(int folderId, const std::string& name) {
        return static_cast<int>(osk_test::insertStyle(*db, folderId, name, brush, texture));
    }
    int addPattern(int folderId, const std::string& name) {
        // Each pattern gets one frame with one two-point stroke, so it adds one patterns row, one
        // patternFrames row and two strokePoints rows; the pattern removal test counts on exactly
        // this.
        return static_cast<int>(osk_test::insertPattern(*db, folderId, name, false, {{{{0, 0}, {4, 9}}}}));
    }
    // A style folder holding styles named s0, s1, ...
    int styleFolder(const std::string& name, int count) {
        const int id = addFolder(name, 0);
        for (int i = 0; i < count; ++i) addStyle(id, "s" + std::to_string(i));
        return id;
    }
    // Names in the folder's in-memory order; tests compare them for both the live folder and a
    // freshly loaded one, to check the database agrees.
    static std::vector<std::string> namesOf(const Folder<Style>& folder) {
        std::vector<std::string> names;
        for (const auto& s : folder.elements) names.push_back(s->name);
        return names;
    }
    long long rows(const std::string& table) { return osk_test::countRows(*db, table); }

    osk_test::FixtureDb fixture;
    sqlite3x::sqlite3_connection* const db = &fixture.connection();
};

// Styles are inserted alternately into two folders; each folder must list only its own, in row
// order, and a pattern folder must not appear among the style folders.
TEST_F(FolderTest, FoldersOfEachKindLoadInDatabaseOrder) {
    const osk::ImageRGBA icon = osk_test::makeAsymmetricImage(5, 3);
    // Only Oil gets icons, and the same picture is stored as both its small and big icon.
    const int oil = static_cast<int>(
        osk_test::insertFolder(*db, "Oil", 0, osk_test::pngBytes(icon), osk_test::pngBytes(icon)));
    const int patterns = addFolder("Patterns", 1);
    const int water = styleFolder("Watercolor", 0);
    addStyle(oil, "first");
    addStyle(water, "elsewhere");
    addStyle(oil, "second");
    addPattern(patterns, "leaf");

    // Loading makes the first folder current, with its first element current and searchedId still
    // 0.
    Folders<Style> styles(*db);
    ASSERT_EQ(styles.folders.size(), 2u);
    EXPECT_EQ(styles.currentIndex, 0);
    EXPECT_EQ(styles.searchedId, 0);
    const auto first = styles.currentFolder();
    EXPECT_EQ(first->id, oil);
    EXPECT_EQ(first->name, "Oil");
    EXPECT_EQ(namesOf(*first), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(first->currentIndex, 0);
    EXPECT_TRUE(osk_test::samePixels(first->iconSmall, icon));
    // The big icon comes back vertically flipped relative to the stored picture, while the small
    // one matches it as stored.
    osk::ImageRGBA flipped(icon);
    flipped.flipVertical();
    EXPECT_TRUE(osk_test::samePixels(first->iconBig, flipped));
    EXPECT_EQ(styles.folders[1]->id, water);
    EXPECT_EQ(namesOf(*styles.folders[1]), std::vector<std::string>{"elsewhere"});
    EXPECT_EQ(styles.folders[1]->iconBig.width, 0u);  // no icon stored

    Folders<Pattern> patternFolders(*db);
    ASSERT_EQ(patternFolders.folders.size(), 1u);
    EXPECT_EQ(patternFolders.currentFolder()->id, patterns);
    EXPECT_EQ(patternFolders.currentFolder()->current()->name, "leaf");
}

// Malformed rows (a short brush id, a text lineLength, a pattern with no frames) are skipped
// without failing the folder, and the current position still starts at the first loaded element.
TEST_F(FolderTest, RowsThatCannotLoadAreSkipped) {
    const int oil = addFolder("Oil", 0);
    addStyle(oil, "good 1");
    osk_test::insertStyle(*db, oil, "short brush id", "abc", texture);
    addStyle(oil, "good 2");
    // Written by hand so that lineLength holds text instead of a number.
    db->executenonquery("INSERT INTO styles(folder_id, name, brushUID, textureUID, lineLength) "
                        "VALUES (" + std::to_string(oil) + ", 'text length', '" + brush + "', '" + texture +
                        "', 'long');");
    const int patterns = addFolder("Patterns", 1);
    addPattern(patterns, "drawn");
    osk_test::insertPattern(*db, patterns, "no frames", false, {});

    const Folder<Style> styles(*db, oil);
    EXPECT_EQ(namesOf(styles), (std::vector<std::string>{"good 1", "good 2"}));
    EXPECT_EQ(styles.currentIndex, 0);
    const Folder<Pattern> patternFolder(*db, patterns);
    ASSERT_EQ(patternFolder.elements.size(), 1u);
    EXPECT_EQ(patternFolder.elements[0]->name, "drawn");
}

// Unlike element rows, folder problems throw: no folder of the requested type, an unknown folder
// id, or a style folder whose icon bytes cannot be read as an image.
TEST_F(FolderTest, FolderRowsThatCannotLoadStopTheFolders) {
    expectMessage([&] { Folders<Style> none(*db); }, "There is no folder of the specified type");
    addFolder("Patterns", 1);
    expectMessage([&] { Folders<Style> none(*db); }, "There is no folder of the specified type");
    expectMessage([&] { Folder<Style>(*db, 99); }, "folderSetup: Object not found!");

    styleFolder("Oil", 1);
    osk_test::insertFolder(*db, "Broken icon", 0, "\x89PNG not really");
    EXPECT_ANY_THROW(Folders<Style> broken(*db));
}

// With no elements the index is -1 and current() is null, and every operation on the current
// element throws instead of touching the database.
TEST_F(FolderTest, EmptyFolderHasNoCurrentElement) {
    Folder<Style> folder(*db, styleFolder("Empty", 0));
    EXPECT_EQ(folder.currentIndex, -1);
    EXPECT_EQ(folder.current(), nullptr);
    expectMessage([&] { folder.saveCurrent(); }, "Element not found");
    expectMessage([&] { folder.removeCurrent(); }, "Element not found");
    expectMessage([&] { folder.cloneCurrent("copy"); }, "Element not found");
    expectMessage([&] { folder.currentFullName(); }, "Element not found");
    // None of the refused calls wrote a row.
    EXPECT_EQ(rows("styles"), 0);
}

// current(i) and elementAtPos(i) refuse indices past either end with different messages, and a
// refused call leaves the current index where it was.
TEST_F(FolderTest, PositionsOutsideTheListAreRefused) {
    Folder<Style> folder(*db, styleFolder("Oil", 3));
    folder.current(2);
    for (int i : {3, -1}) {
        expectMessage([&] { folder.current(i); }, "Out of range");
        expectMessage([&] { folder.elementAtPos(i); }, "Element not found");
    }
    EXPECT_EQ(folder.currentIndex, 2);
    EXPECT_EQ(folder.current()->name, "s2");
    EXPECT_EQ(folder.elementAtPos(0)->name, "s0");
}

// Removing at index r of n elements keeps the index at r when an element follows, moves it to n-2
// when the last is removed, and to -1 when the folder empties; e.g. n=5, r=4 gives index 3 with s3
// current.
TEST_F(FolderTest, RemovingMovesTheCurrentPosition) {
    struct Case {
        int count, removeAt, currentAfter;
        std::vector<std::string> namesAfter;
        std::string currentName;
    };
    const Case cases[] = {
        {5, 2, 2, {"s0", "s1", "s3", "s4"}, "s3"},  // the next element moves up
        {5, 4, 3, {"s0", "s1", "s2", "s3"}, "s3"},  // the new last one
        {1, 0, -1, {}, ""},                         // nothing left
    };
    for (const Case& c : cases) {
        // Every case makes another folder named Oil, so folderId, not the name, keeps the cases
        // apart.
        const int folderId = styleFolder("Oil", c.count);
        Folder<Style> folder(*db, folderId);
        folder.current(c.removeAt);
        const int removedId = folder.current()->id;
        folder.removeCurrent();
        EXPECT_EQ(folder.currentIndex, c.currentAfter) << c.count << " remove " << c.removeAt;
        EXPECT_EQ(namesOf(folder), c.namesAfter);
        EXPECT_EQ(folder.current() ? folder.current()->name : "", c.currentName);
        // A reload and a direct count by id both confirm the row left the database, not only the
        // list.
        EXPECT_EQ(namesOf(Folder<Style>(*db, folderId)), c.namesAfter) << "rows in the database";
        EXPECT_EQ(db->executeint(boost::str(boost::format("SELECT count(*) FROM styles WHERE id = %1%;") % removedId)),
                  0);
    }
}

// Removing the first pattern also deletes its frame and point rows; what is left is exactly the
// second pattern's one frame and two points, and b becomes current.
TEST_F(FolderTest, RemovingAPatternTakesItsDrawing) {
    const int patterns = addFolder("Patterns", 1);
    addPattern(patterns, "a");
    addPattern(patterns, "b");
    Folder<Pattern> folder(*db, patterns);
    folder.removeCurrent();
    EXPECT_EQ(folder.current()->name, "b");
    EXPECT_EQ(rows("patterns"), 1);
    EXPECT_EQ(rows("patternFrames"), 1);
    EXPECT_EQ(rows("strokePoints"), 2);
}

// setCurrentById searches only the folders loaded for this kind, so a pattern folder's id fails;
// the failure keeps currentIndex but records the id in searchedId.
TEST_F(FolderTest, SetCurrentByIdFindsOnlyFoldersOfTheKind) {
    styleFolder("Oil", 1);
    const int patterns = addFolder("Patterns", 1);
    const int water = styleFolder("Watercolor", 1);
    Folders<Style> styles(*db);

    styles.setCurrentById(water);
    EXPECT_EQ(styles.currentIndex, 1);
    EXPECT_EQ(styles.currentFolder()->name, "Watercolor");
    expectMessage([&] { styles.setCurrentById(patterns); }, "Ae-Engine Error: Element not found");
    EXPECT_EQ(styles.currentIndex, 1);
    EXPECT_EQ(styles.searchedId, patterns);

    // With two folders checkBounds accepts only 0 and 1.
    for (int i : {-1, 2}) expectMessage([&] { styles.checkBounds(i); }, "Ae-Engine Error: Index out of bounds");
    // An index set directly past the end is caught when currentFolder() reads it.
    styles.currentIndex = 2;
    expectMessage([&] { styles.currentFolder(); }, "Ae-Engine Error: Index out of bounds");
}

// The source is edited and saved first, so that the settings of the stored copy can be compared
// with it.
TEST_F(FolderTest, CloneCurrentStoresACopyUnderTheNewName) {
    const int oil = styleFolder("Oil", 2);
    Folder<Style> folder(*db, oil);
    folder.current(0);
    const auto source = folder.current();
    source->setBrushes({osk::UniqueID(1, 2, 3, 4), osk::UniqueID(5, 6, 7, 8)});
    source->multicolorAdd(0xFF112233u);
    source->settings.basic.lineLength = 123;
    folder.saveCurrent();
    const int sourceId = source->id;

    // The name holds double quotes; the clone's name, its full name and its stored row must keep
    // them as given.
    folder.cloneCurrent("Oil \"thick\"");
    ASSERT_EQ(folder.elements.size(), 3u);
    // The clone is appended at the end and made current; it is a new object with a larger id and
    // no unsaved changes, while the source keeps its name and id.
    EXPECT_EQ(folder.currentIndex, 2);
    const auto clone = folder.current();
    EXPECT_NE(clone, source);
    EXPECT_EQ(clone->name, "Oil \"thick\"");
    EXPECT_GT(clone->id, sourceId);
    EXPECT_FALSE(clone->modified);
    EXPECT_EQ(source->name, "s0");
    EXPECT_EQ(source->id, sourceId);
    EXPECT_EQ(folder.currentFullName(), "Oil: Oil \"thick\"");

    // Reading the row back through the Style constructor shows that the copied settings reached
    // the database.
    const Style stored(*db, clone->id);
    EXPECT_EQ(stored.name, "Oil \"thick\"");
    EXPECT_EQ(stored.settings.basic.lineLength, 123);
    EXPECT_EQ(stored.settings.basic.brushes, source->settings.basic.brushes);
    EXPECT_EQ(stored.settings.color.multicolorCount, 1);
    EXPECT_EQ(namesOf(Folder<Style>(*db, oil)), (std::vector<std::string>{"s0", "s1", "Oil \"thick\""}));
}

// A pattern without frames is not stored, and the list, index and row count stay as they were; a
// drawn one is appended, made current and stored, so a reload finds it second.
TEST_F(FolderTest, AddStoresPatternsThatHoldADrawing) {
    const int patterns = addFolder("Patterns", 1);
    addPattern(patterns, "first");
    Folder<Pattern> folder(*db, patterns);

    folder.add(std::make_shared<Pattern>());
    EXPECT_EQ(folder.elements.size(), 1u);
    EXPECT_EQ(folder.currentIndex, 0);
    EXPECT_EQ(rows("patterns"), 1);

    auto drawn = std::make_shared<Pattern>();
    drawn->name = "spiral";
    osk::PointsSequence<int> stroke;
    stroke.add(osk::Point<int>(1, 1));
    stroke.add(osk::Point<int>(3, 2));
    drawn->add({stroke});
    folder.add(drawn);
    ASSERT_EQ(folder.elements.size(), 2u);
    EXPECT_EQ(folder.currentIndex, 1);
    EXPECT_EQ(folder.current(), drawn);
    EXPECT_EQ(Folder<Pattern>(*db, patterns).elements.at(1)->name, "spiral");
}

// saveCurrent writes a rename to this folder's row; adding that stored style to another folder
// moves its row there, so the first folder reloads empty, and the full name becomes "folder:
// element".
TEST_F(FolderTest, SaveCurrentWritesIntoThisFolder) {
    const int oil = styleFolder("Oil", 1);
    const int water = styleFolder("Watercolor", 0);
    Folder<Style> folder(*db, oil);
    folder.current()->name = "renamed";
    folder.saveCurrent();
    EXPECT_EQ(namesOf(Folder<Style>(*db, oil)), std::vector<std::string>{"renamed"});

    Folder<Style> other(*db, water);
    other.add(folder.current());  // a stored style moves with its row
    EXPECT_EQ(namesOf(Folder<Style>(*db, oil)), std::vector<std::string>{});
    EXPECT_EQ(namesOf(Folder<Style>(*db, water)), std::vector<std::string>{"renamed"});
    EXPECT_EQ(other.currentFullName(), "Watercolor: renamed");
}

}  // namespace
