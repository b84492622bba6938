/*
 * Tests a set of images kept in SQLite: each row of stockBitmapItems holds an identifier text and
 * an encoded picture under a stockBitmap_id, and the set row holds the name and the size limits.
 * SetUp inserts two set rows, 1 with limits 8 x 6 to 64 x 48 and 2 with limits 1 x 1 to 512 x 512.
 * The helpers write item rows directly, as PNG or as raw bytes, and count the rows of one set.
 * Each test then builds StockBitmaps from the connection and a set id. The tests cover ordering,
 * load failures, lookups, the resize cache in variations, limits, storing, erasing, saving and
 * swapping, and they check both the object and the stored rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include <boost/format.hpp>

#include "algo/md5.h"
#include "db/sqlite/sqlite3x.h"
#include "objects/StockBitmaps.h"
#include "support/ExpectError.h"
#include "support/FixtureDb.h"
#include "support/TestSupport.h"

namespace {

using osk_test::expectMessage;

using osk::ImageRGBA;
using osk::ImageRGBAPtr;
using osk::StockBitmaps;
using osk::UniqueID;

// The three identifiers differ only in their first word; kHigh sets the top bit, so the ordering
// test shows that 0x80000000 sorts after 0x7fffffff.
const UniqueID kLow(0x00000001, 0, 0, 0);
const UniqueID kMid(0x7fffffff, 0, 0, 0);
const UniqueID kHigh(0x80000000, 0, 0, 0);

// The && stops before std::equal when the sizes differ, so b.pixels is only read for
// a.pixelCount() entries once both images have the same dimensions.
bool samePixels(const ImageRGBA& a, const ImageRGBA& b) {
    return a.width == b.width && a.height == b.height &&
           std::equal(a.pixels, a.pixels + a.pixelCount(), b.pixels);
}

ImageRGBAPtr noise(int w, int h, uint32_t seed) {
    return std::make_shared<ImageRGBA>(osk_test::makeNoiseImage(w, h, seed));
}

class StockBitmapsTest : public ::testing::Test {
protected:
    // The tests rely on these ids and limits: set 1 is the limited one, and set 2 holds unrelated
    // rows that must never leak into set 1.
    void SetUp() override {
        osk_test::insertStockBitmapSet(*db, 1, "brushes", 8, 6, 64, 48);
        osk_test::insertStockBitmapSet(*db, 2, "textures", 1, 1, 512, 512);
    }

    // The image is encoded as PNG first, so the stored row looks like any normal member.
    void insertItem(int set, const std::string& uidText, const ImageRGBA& image) {
        const std::string png = osk_test::pngBytes(image);
        insertBlob(set, uidText, png.data(), png.size());
    }

    // Parameters are bound in column order UID, image, stockBitmap_id; passing raw bytes lets
    // tests store corrupt or empty blobs that insertItem could not produce.
    void insertBlob(int set, const std::string& uidText, const void* data, std::size_t size) {
        sqlite3x::sqlite3_command insert(
            *db, "INSERT INTO stockBitmapItems(`UID`,`image`,`stockBitmap_id`) VALUES(?,?,?);");
        insert.bind(1, uidText);
        insert.bind(2, data, size);
        insert.bind(3, set);
        insert.executenonquery();
    }

    // Counts the rows of one set; tests use it to prove that loading writes nothing and that erase
    // touches only one set.
    int items(int set) {
        return db->executeint(
            boost::str(boost::format("SELECT count(*) FROM stockBitmapItems WHERE stockBitmap_id=%1%;") % set));
    }

    osk_test::FixtureDb fixture;
    // Members are initialised in declaration order, so fixture already exists when its connection
    // address is taken here.
    sqlite3x::sqlite3_connection* const db = &fixture.connection();
};

// Rows are inserted as high, low, mid, plus one row in set 2; the loaded set must hold exactly the
// three rows of set 1, sorted by identifier rather than by insertion.
TEST_F(StockBitmapsTest, LoadsTheSetWithMembersInIdentifierOrder) {
    const ImageRGBA high = osk_test::makeNoiseImage(20, 10, 1);
    const ImageRGBA low = osk_test::makeAsymmetricImage(16, 12);
    const ImageRGBA mid = osk_test::makeNoiseImage(9, 30, 3);
    insertItem(1, kHigh.asString(), high);
    insertItem(1, kLow.asString(), low);
    insertItem(1, "7FFFFFFF000000000000000000000000", mid);  // upper case parses too
    insertItem(2, UniqueID(9, 9, 9, 9).asString(), low);     // another set

    StockBitmaps set(*db, 1);
    EXPECT_EQ(set.id, 1);
    EXPECT_EQ(set.name, "brushes");
    EXPECT_EQ(set.minWidth, 8);
    EXPECT_EQ(set.minHeight, 6);
    EXPECT_EQ(set.maxWidth, 64);
    EXPECT_EQ(set.maxHeight, 48);
    EXPECT_EQ(set.quality, osk::Fast);
    ASSERT_EQ(set.count(), 3);

    EXPECT_EQ(set.UidAt(0), kLow);
    EXPECT_EQ(set.UidAt(1), kMid);
    EXPECT_EQ(set.UidAt(2), kHigh) << "0x80000000 sorts after 0x7fffffff";
    EXPECT_EQ(set.position(kHigh), 2);
    EXPECT_TRUE(samePixels(*set.at(0), low));
    EXPECT_TRUE(samePixels(*set.at(kMid), mid));
    EXPECT_TRUE(samePixels(*set.at(2), high));
    EXPECT_FALSE(set.exists(UniqueID(9, 9, 9, 9)));
}

TEST_F(StockBitmapsTest, BadStoredDataFailsLoadingWithItsMessage) {
    const ImageRGBA image = osk_test::makeNoiseImage(10, 10, 1);
    const std::string garbage = "\x89PNG\r\n\x1a\n truncated";
    struct Case {
        const char* what;
        int set;
        std::function<void()> store;
        const char* message;
    };
    // Each case stores its rows, then construction must fail with the given message; an empty
    // store with set 99 tests the missing set row.
    const Case cases[] = {
        {"missing set", 99, [] {}, "StockBitmaps::StockBitmaps: Object not found!"},
        {"corrupted blob", 1, [&] { insertBlob(1, kLow.asString(), garbage.data(), garbage.size()); },
         "Error decoding image"},
        {"identifier of 31 digits", 1, [&] { insertItem(1, kLow.asString().substr(1), image); }, "Error length not 32"},
        {"identifier twice", 1,
         [&] {
             insertItem(1, kLow.asString(), image);
             insertItem(1, kLow.asString(), image);
         },
         "Bitmap element already exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the table between cases keeps the rows of an earlier case from causing a later
        // failure.
        db->executenonquery("DELETE FROM stockBitmapItems;");
        c.store();
        const int stored = items(1);
        // The count taken before loading is compared afterwards, so a failing load must leave the
        // stored rows as they were.
        expectMessage([&] { StockBitmaps set(*db, c.set); }, c.message);
        EXPECT_EQ(items(1), stored) << "loading changes nothing stored";
    }
}

// Both a zero-length blob and a NULL image load as a member of width 0, and resizing such a member
// throws without caching anything.
TEST_F(StockBitmapsTest, EmptyBlobGivesAnEmptyMemberThatRefusesToResize) {
    insertBlob(1, kLow.asString(), "", 0);
    db->executenonquery(
        "INSERT INTO stockBitmapItems(`UID`,`image`,`stockBitmap_id`) VALUES('" + kHigh.asString() + "',NULL,1);");
    StockBitmaps set(*db, 1);
    ASSERT_EQ(set.count(), 2);
    EXPECT_EQ(set.at(kLow)->width, 0u);
    EXPECT_EQ(set.at(kHigh)->width, 0u);
    EXPECT_THROW(set.atSize(kLow, 4, 3), std::runtime_error);
    // at() would throw if kLow had no entry, so the failed resize still creates the member's
    // variations entry while leaving its cache empty.
    EXPECT_TRUE(set.variations.at(kLow)->cache.empty());
}

TEST_F(StockBitmapsTest, PositionsAndLookupsOutsideTheSetThrow) {
    // On an empty set, both index access and safeAt fail with an out-of-bounds error, because
    // safeAt has no member to fall back to.
    StockBitmaps set(*db, 1);
    expectMessage([&] { set.at(0); }, "Index out of bounds");
    expectMessage([&] { set.safeAt(kLow); }, "Index out of bounds");
    // Added as high then low, so index 0 is kLow and index 2 is past the end of this two-member
    // set.
    set.add(noise(10, 10, 1), kHigh, false);
    set.add(noise(10, 10, 2), kLow, false);
    expectMessage([&] { set.at(set.count()); }, "Index out of bounds");
    expectMessage([&] { set.at(-1); }, "Index out of bounds");
    expectMessage([&] { set.UidAt(2); }, "Index out of bounds");
    expectMessage([&] { set.at(kMid); }, "Image not found");
    expectMessage([&] { set.position(kMid); }, "Image not found");
    expectMessage([&] { set.atSize(kMid, 1.5); }, "Image not found");
    expectMessage([&] { set.atSize(kMid, 4, 4); }, "Image not found:" + kMid.asString());
    // safeAt returns the member for an unknown identifier by falling back to position 0, which is
    // the smallest identifier because members are kept sorted.
    EXPECT_EQ(set.safeAt(kMid), set.at(kLow)) << "falls back to the smallest identifier";
    EXPECT_EQ(set.safeAt(kHigh), set.at(kHigh));
}

// A size that was already asked for returns the same shared pointer; a new size adds a second
// entry under the same member's cache.
TEST_F(StockBitmapsTest, ResizedCopiesAreMadeOnceAndShared) {
    StockBitmaps set(*db, 1);
    const ImageRGBAPtr member = noise(100, 100, 7);
    set.add(member, kLow, false);

    const ImageRGBAPtr a = set.atSize(kLow, 40, 30);
    EXPECT_EQ(a->width, 40u);
    EXPECT_EQ(a->height, 30u);
    EXPECT_EQ(set.atSize(kLow, 40, 30), a);
    const ImageRGBAPtr b = set.atSize(kLow, 30, 40);
    EXPECT_NE(b, a);
    EXPECT_EQ(b->width, 30u);
    EXPECT_EQ(set.variations.size(), 1u);
    EXPECT_EQ(set.variations.at(kLow)->cache.size(), 2u);

    // A scale of 1.0 returns the member pointer itself, while 0.999 makes a new copy: 100 × 0.999
    // = 99.9 still gives width 100, and at equal size the copy has equal pixels.
    EXPECT_EQ(set.atSize(kLow, 1.0), member) << "scale 1 is the member itself";
    const ImageRGBAPtr almost = set.atSize(kLow, 0.999);
    EXPECT_NE(almost, member);
    EXPECT_EQ(almost->width, 100u);
    EXPECT_TRUE(samePixels(*almost, *member)) << "same size by nearest neighbour";
    // 100 × 0.4 gives 40 x 40, which is served from the same entry that the width-and-height
    // overload fills.
    EXPECT_EQ(set.atSize(kLow, 0.4), set.atSize(kLow, 40, 40)) << "scaled copies share the exact-size cache";
    EXPECT_TRUE(samePixels(*member, osk_test::makeNoiseImage(100, 100, 7))) << "the member is not changed";
}

TEST_F(StockBitmapsTest, ImpossibleSizesAreRefused) {
    StockBitmaps set(*db, 1);
    set.add(noise(100, 100, 7), kLow, false);
    // 100 × 0.001 = 0.1 leaves no whole pixel; zero, negative, NaN and 1e300 give no usable size
    // either, so each is refused with the same message.
    for (double scale : {0.001, 0.0, -2.0, std::nan(""), 1e300})
        expectMessage([&] { set.atSize(kLow, scale); }, "Invalid image size");
    for (auto size : {std::make_pair(0, 5), std::make_pair(5, 0), std::make_pair(-3, -3)})
        expectMessage([&] { set.atSize(kLow, size.first, size.second); }, "Invalid image size");
    // After the refusals, the member may have no variations entry at all, or one with no cached
    // copies.
    EXPECT_TRUE(set.variations.empty() || set.variations.at(kLow)->cache.empty());
}

TEST_F(StockBitmapsTest, AddingChecksLimitsAndKeepsTheFirstImage) {
    // The limits are inclusive: 64 x 48 and 8 x 6 pass, and one pixel beyond either side in either
    // dimension is refused.
    StockBitmaps set(*db, 1);  // 8 x 6 up to 64 x 48
    struct Case {
        int w, h;
        const char* message;  // nullptr: accepted
    };
    const Case cases[] = {
        {64, 48, nullptr},
        {8, 6, nullptr},
        {65, 48, "Supplied image is larger than maximum allowed for this Bitmap"},
        {64, 49, "Supplied image is larger than maximum allowed for this Bitmap"},
        {7, 6, "Supplied image is lower that minimum allowed for this Bitmap"},
        {8, 5, "Supplied image is lower that minimum allowed for this Bitmap"},
    };
    // Each case takes two fresh first words, one for the checked add and one for the unchecked
    // add, so no identifier is used twice.
    uint32_t word = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const UniqueID uid(word++, 0, 0, 0);
        const ImageRGBA image(c.w, c.h);
        // checkSize must agree with what a checked add accepts.
        EXPECT_EQ(set.checkSize(image), c.message == nullptr);
        if (c.message) {
            expectMessage([&] { set.add(std::make_shared<ImageRGBA>(image), uid, true); }, c.message);
            EXPECT_FALSE(set.exists(uid));
        } else {
            set.add(std::make_shared<ImageRGBA>(image), uid, true);
        }
        // With the check off, every size is accepted, so the count is 2 checked plus 6 unchecked
        // members.
        set.add(std::make_shared<ImageRGBA>(image), UniqueID(word++, 1, 0, 0), false);  // no check: any size
    }
    EXPECT_EQ(set.count(), 2 + 6);

    const ImageRGBAPtr first = noise(10, 10, 1);
    set.add(first, kHigh, false);
    // A duplicate identifier is refused and the first image stays in place.
    expectMessage([&] { set.add(noise(10, 10, 2), kHigh, false); }, "Bitmap element already exists");
    EXPECT_EQ(set.at(kHigh), first);
    expectMessage([&] { set.add(ImageRGBAPtr(), kMid, false); }, "Invalid image");

    StockBitmaps many(*db, 2);
    // Identifiers and images are paired by position; with three identifiers and two images, only
    // two members are added.
    many.addMany({kLow, kMid, kHigh}, {noise(3, 3, 1), noise(3, 3, 2)});
    EXPECT_EQ(many.count(), 2) << "the shorter list decides";
}

TEST_F(StockBitmapsTest, AddWithConnectionStoresTheMemberOrNothing) {
    StockBitmaps set(*db, 1);
    const ImageRGBAPtr image = noise(16, 16, 5);
    // The overload that takes a connection also writes the row, so a fresh load of set 1 sees the
    // member.
    set.add(*db, image, kMid, true);
    EXPECT_EQ(items(1), 1);
    StockBitmaps reloaded(*db, 1);
    EXPECT_TRUE(samePixels(*reloaded.at(kMid), *image));

    db->executenonquery(
        "CREATE TRIGGER refuseItems BEFORE INSERT ON stockBitmapItems BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    EXPECT_ANY_THROW(set.add(*db, noise(16, 16, 6), kLow, true));
    // The member is kept in memory only if its row was written.
    EXPECT_FALSE(set.exists(kLow)) << "a member that could not be stored is not kept";
    EXPECT_EQ(set.count(), 1);
}

// Set 2 holds a row with the same identifier as kLow, so erase must match on both the set id and
// the identifier.
TEST_F(StockBitmapsTest, EraseRemovesOnlyThisSetsRow) {
    insertItem(1, kLow.asString(), osk_test::makeNoiseImage(10, 10, 1));
    insertItem(1, "80000000000000000000000000000000", osk_test::makeNoiseImage(10, 10, 2));
    insertItem(2, kLow.asString(), osk_test::makeNoiseImage(10, 10, 3));
    StockBitmaps set(*db, 1);

    // Erasing an identifier that is not in the set returns false and deletes nothing.
    EXPECT_FALSE(set.erase(*db, kMid));
    EXPECT_EQ(items(1), 2);

    EXPECT_TRUE(set.erase(*db, kLow));
    EXPECT_FALSE(set.exists(kLow));
    EXPECT_EQ(items(1), 1);
    EXPECT_EQ(items(2), 1) << "the texture with the same identifier stays";
    EXPECT_FALSE(set.erase(*db, kLow));

    // Every stored identifier is rewritten in upper case, so the next erase must match it whatever
    // its letter case.
    db->executenonquery("UPDATE stockBitmapItems SET UID = upper(UID);");
    EXPECT_TRUE(set.erase(*db, kHigh));
    EXPECT_EQ(items(1), 0) << "rows stored in upper case are found too";
    EXPECT_FALSE(set.erase(*db, kHigh)) << "empty set";
    EXPECT_EQ(StockBitmaps(*db, 1).count(), 0);
}

// After erase and re-add, a size that was cached for the old image must be made again from the new
// one.
TEST_F(StockBitmapsTest, ReaddingAnErasedIdentifierForgetsOldResizes) {
    StockBitmaps set(*db, 1);
    set.add(*db, noise(10, 10, 1), kLow, false);
    const ImageRGBAPtr oldCopy = set.atSize(kLow, 5, 5);
    ASSERT_TRUE(set.erase(*db, kLow));
    const ImageRGBAPtr replacement = noise(10, 10, 2);
    set.add(*db, replacement, kLow, false);
    const ImageRGBAPtr newCopy = set.atSize(kLow, 10, 10);
    EXPECT_TRUE(samePixels(*newCopy, *replacement));
    EXPECT_NE(set.atSize(kLow, 5, 5), oldCopy);
}

// A member named by text is stored under the identifier built from the MD5 hex digest of that
// text, so lookups by name are exact and case sensitive.
TEST_F(StockBitmapsTest, MembersNamedByTextUseTheirDigest) {
    StockBitmaps set(*db, 1);
    const std::string digest = osk::md5HexDigest("Round brush");
    set.add(noise(10, 10, 1), osk::createUID(digest), false);
    EXPECT_TRUE(set.existsByName("Round brush"));
    EXPECT_FALSE(set.existsByName("round brush"));
    EXPECT_EQ(set.atByName("Round brush"), set.at(0));
    expectMessage([&] { set.atByName("Flat brush"); }, "Image not found");
}

TEST_F(StockBitmapsTest, SaveWritesTheSetAndItsMembers) {
    StockBitmaps set(*db, 1);
    // A name full of quotes and semicolons must come back unchanged after saving.
    set.name = "O'Brien\"; DROP TABLE stockBitmaps;--";
    set.add(noise(10, 10, 1), kLow, false);
    set.add(noise(12, 12, 2), kHigh, false);

    // A new row (id 0) with every member.
    const int newId = set.save(*db, 0);
    EXPECT_NE(newId, 1);
    EXPECT_EQ(set.id, 1) << "the object keeps its own id";
    StockBitmaps copy(*db, newId);
    EXPECT_EQ(copy.name, set.name);
    EXPECT_EQ(copy.maxWidth, 64);
    ASSERT_EQ(copy.count(), 2);
    EXPECT_TRUE(samePixels(*copy.at(kHigh), *set.at(kHigh)));

    // Updating: a stored member gets its new picture, a member only in memory is written.
    insertItem(1, kLow.asString(), osk_test::makeNoiseImage(4, 4, 9));
    set.name = "renamed";
    EXPECT_EQ(set.save(*db, 1), 1);
    StockBitmaps again(*db, 1);
    EXPECT_EQ(again.name, "renamed");
    ASSERT_EQ(again.count(), 2);
    EXPECT_TRUE(samePixels(*again.at(kLow), *set.at(kLow)));

    // Updating an id that has no set row fails, and no member rows are written for it.
    expectMessage([&] { set.save(*db, 77); }, "Error updating stockbitmap");
    EXPECT_EQ(items(77), 0);
}

// swap exchanges the members and the size limits but keeps id and name; resizes cached for the old
// member are not carried over.
TEST_F(StockBitmapsTest, SwapExchangesMembersAndLimitsOnly) {
    StockBitmaps brushes(*db, 1);
    StockBitmaps textures(*db, 2);
    const ImageRGBAPtr brush = noise(10, 10, 1);
    const ImageRGBAPtr texture = noise(10, 10, 2);
    brushes.add(brush, kLow, false);
    textures.add(texture, kLow, false);
    brushes.atSize(kLow, 5, 5);

    brushes.swap(textures);
    EXPECT_EQ(brushes.id, 1);
    EXPECT_EQ(brushes.name, "brushes");
    EXPECT_EQ(brushes.maxWidth, 512);
    EXPECT_EQ(textures.maxWidth, 64);
    EXPECT_EQ(brushes.at(kLow), texture);
    EXPECT_TRUE(samePixels(*brushes.atSize(kLow, 10, 10), *texture)) << "no resize of the old member is served";

    int visited = 0;
    // forEach visits each member once; a width sum of 10 shows that textures now holds only the
    // one former brush.
    textures.forEach([&](ImageRGBA& image) { visited += static_cast<int>(image.width); });
    EXPECT_EQ(visited, 10);
}

}  // namespace
