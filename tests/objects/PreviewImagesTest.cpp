/*
 * Exercises PreviewImages, which loads every previewImages row at a configured size; each row
 * holds a photograph and its feature map as PNG blobs. Rows already at that size are taken as
 * stored. Other rows are resampled, get their features recomputed and are written back. Any bad
 * row makes the constructor throw before a single row is written. writes() reads
 * sqlite3_total_changes so tests can tell whether loading wrote anything, and featuresOf and
 * decoded give the reference pictures that results are compared against.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <boost/format.hpp>
#include <sqlite3.h>

#include "db/sqlite/sqlite3x.h"
#include "image/FeatureExtraction.h"
#include "image/OskaImageIO.h"
#include "image/Resample.h"
#include "objects/previewImages.h"
#include "support/ExpectError.h"
#include "support/FixtureDb.h"
#include "support/ImageCompare.h"
#include "support/TestSupport.h"

namespace {

using osk::ImageRGBA;
using osk::ImageRGBAPtr;
using osk::PreviewImages;
using osk_test::expectMessage;
using osk_test::samePixels;

// Small enough for feature extraction to be quick, large enough for its block grid.
constexpr int kWidth = 46;
constexpr int kHeight = 36;

ImageRGBA featuresOf(const ImageRGBA& photo) {
    ImageRGBA features;
    // Reference feature map: tests expect PreviewImages' recomputed maps to equal this pixel for
    // pixel.
    osk::extractFeatures(photo, features, [](int) { return false; });
    return features;
}

// Copies the blob into a MallocMem block and decodes it with the shared oskaImageIO codec.
ImageRGBA decoded(const std::string& blob) {
    ImageRGBA image;
    osk::MallocMem<void> block;
    block.copy(blob.data(), blob.size());
    oskaImageIO.memToImage(image, block);
    return image;
}

class PreviewImagesTest : public ::testing::Test {
protected:
    long long insertRow(const ImageRGBA& original, const ImageRGBA& feature) {
        // Stores both pictures as PNG bytes and returns the new row's key.
        return osk_test::insertPreviewImage(*db, osk_test::pngBytes(original), osk_test::pngBytes(feature));
    }

    // A photograph at the configured size with its true feature map.
    long long insertReadyRow(uint32_t seed) {
        const ImageRGBA photo = osk_test::makeNoiseImage(kWidth, kHeight, seed);
        return insertRow(photo, featuresOf(photo));
    }

    ImageRGBA storedPicture(long long key, const char* column) {
        // The column name is pasted into the SQL inside backticks, so only the fixed names
        // "original" and "feature" are passed.
        return decoded(db->executeblob(
            boost::str(boost::format("SELECT `%1%` FROM previewImages WHERE id=%2%;") % column % key)));
    }

    // Rows inserted, updated or deleted on the connection so far.
    int writes() { return sqlite3_total_changes(db->db()); }

    osk_test::FixtureDb fixture;
    sqlite3x::sqlite3_connection* const db = &fixture.connection();
};

TEST_F(PreviewImagesTest, RowsAtTheConfiguredSizeAreReadAsStoredWithoutWriting) {
    const ImageRGBA photo = osk_test::makeAsymmetricImage(kWidth, kHeight);
    // A stored feature map is trusted: it need not be the photograph's own.
    const ImageRGBA storedFeatures = osk_test::makeNoiseImage(kWidth, kHeight, 9);
    // These are not the photo's own features. Getting them back unchanged shows that a correctly
    // sized row is not recomputed.
    const long long first = insertRow(photo, storedFeatures);
    const long long second = insertReadyRow(2);
    const int before = writes();

    PreviewImages images(*db, kWidth, kHeight);

    // Nothing is written, since both rows are already kWidth x kHeight.
    EXPECT_EQ(writes(), before);
    ASSERT_EQ(images.count(), 2);
    EXPECT_EQ(images.keyAt(0), first);
    EXPECT_EQ(images.keyAt(1), second);
    EXPECT_TRUE(samePixels(*images.sourceAt(0), photo));
    EXPECT_TRUE(samePixels(*images.featureAt(0), storedFeatures));
    EXPECT_TRUE(images.checkSize(1));
    // Two calls return the same pointer.
    EXPECT_EQ(images.sourceAt(0).get(), images.sourceAt(0).get()) << "shared, not copied";
}

TEST_F(PreviewImagesTest, WrongSizedRowsAreResizedGetFreshFeaturesAndAreRewritten) {
    const ImageRGBA big = osk_test::makeNoiseImage(2 * kWidth, 2 * kHeight, 4);
    const long long ready = insertReadyRow(1);
    // Twice the configured size in both directions, with a feature map that is not the photo's
    // own.
    const long long resized = insertRow(big, osk_test::makeNoiseImage(2 * kWidth, 2 * kHeight, 5));
    // Snapshot of the correctly sized row, used below to show that rewriting the other row leaves
    // this one untouched.
    const ImageRGBA readyBefore = storedPicture(ready, "original");

    PreviewImages images(*db, kWidth, kHeight);

    ImageRGBA expected;
    // Expected result: the same resample to kWidth x kHeight with quality osk::Good, then fresh
    // features computed from that.
    big.resample(kWidth, kHeight, osk::Good, expected);
    const ImageRGBA expectedFeatures = featuresOf(expected);
    ASSERT_EQ(images.count(), 2);
    EXPECT_EQ(images.keyAt(1), resized);
    EXPECT_TRUE(samePixels(*images.sourceAt(1), expected));
    EXPECT_TRUE(samePixels(*images.featureAt(1), expectedFeatures));
    EXPECT_TRUE(samePixels(storedPicture(resized, "original"), expected));
    EXPECT_TRUE(samePixels(storedPicture(resized, "feature"), expectedFeatures));
    EXPECT_TRUE(samePixels(storedPicture(ready, "original"), readyBefore));

    const int before = writes();
    // A second load finds every row at the right size and writes nothing.
    PreviewImages again(*db, kWidth, kHeight);
    EXPECT_EQ(writes(), before) << "the table is at the right size now";
    EXPECT_TRUE(samePixels(*again.featureAt(1), expectedFeatures));
}

TEST_F(PreviewImagesTest, BadRowsFailLoadingWithAClearMessageAndWriteNothing) {
    const ImageRGBA photo = osk_test::makeNoiseImage(kWidth, kHeight, 1);
    const std::string png = osk_test::pngBytes(photo);
    const std::string truncated = png.substr(0, png.size() / 2);
    const std::string otherFeatures = osk_test::pngBytes(osk_test::makeNoiseImage(40, 30, 2));
    struct Case {
        const char* what;
        std::string original, feature;
        const char* message;
    };
    // A size mismatch or a missing blob reports the table as corrupt. Blobs that fail to decode
    // report a decoding error: half a PNG, 300 filler bytes, or the eight-byte PNG signature
    // alone.
    const Case cases[] = {
        {"feature map of another size", png, otherFeatures, "The previewImages table is corrupt"},
        {"no photograph", "", png, "The previewImages table is corrupt"},
        {"no feature map", png, "", "The previewImages table is corrupt"},
        {"neither", "", "", "The previewImages table is corrupt"},
        {"truncated photograph", truncated, png, "Error decoding image"},
        {"feature map that is no picture", png, std::string(300, '\x7f'), "Error decoding image"},
        {"PNG signature only", "\x89PNG\r\n\x1a\n", png, "Error decoding image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db->executenonquery("DELETE FROM previewImages;");
        // A row that would be resized comes first: it must not be rewritten either.
        insertRow(osk_test::makeNoiseImage(kWidth + 4, kHeight, 3), osk_test::makeNoiseImage(kWidth + 4, kHeight, 3));
        osk_test::insertPreviewImage(*db, c.original, c.feature);
        const int before = writes();
        expectMessage([&] { PreviewImages images(*db, kWidth, kHeight); }, c.message);
        // The failed load leaves the change count where it was.
        EXPECT_EQ(writes(), before);
    }
}

TEST_F(PreviewImagesTest, AddImageResizesStoresAndAppends) {
    insertReadyRow(1);
    PreviewImages images(*db, kWidth, kHeight);
    // 100 x 80 has a different aspect ratio from 46 x 36.
    auto photo = std::make_shared<ImageRGBA>(osk_test::makeNoiseImage(100, 80, 7));
    ImageRGBA expected;
    photo->resample(kWidth, kHeight, osk::Good, expected);

    // addImage resizes the given image in place, computes its features, inserts a row and appends
    // the entry.
    images.addImage(photo);

    ASSERT_EQ(images.count(), 2);
    const int key = images.keyAt(1);
    // The new entry's key is the row id just inserted, the largest in the table.
    EXPECT_EQ(key, db->executeint("SELECT max(id) FROM previewImages;"));
    EXPECT_EQ(images.sourceAt(1), photo) << "the caller's image is resized in place and kept";
    EXPECT_TRUE(samePixels(*photo, expected)) << "the aspect ratio is not kept";
    EXPECT_TRUE(samePixels(*images.featureAt(1), featuresOf(expected)));
    EXPECT_TRUE(samePixels(storedPicture(key, "original"), expected));
    EXPECT_TRUE(samePixels(storedPicture(key, "feature"), *images.featureAt(1)));
}

TEST_F(PreviewImagesTest, FailedWritesReportTheirMessageAndChangeNoList) {
    PreviewImages images(*db, kWidth, kHeight);
    // The database silently drops every new row, so no row is reported changed.
    db->executenonquery(
        "CREATE TRIGGER dropInsert BEFORE INSERT ON previewImages BEGIN SELECT RAISE(IGNORE); END;");
    expectMessage([&] { images.addImage(std::make_shared<ImageRGBA>(osk_test::makeNoiseImage(kWidth, kHeight, 1))); },
                  "Error inserting preview image");
    // The failed add appends nothing.
    EXPECT_EQ(images.count(), 0);

    const ImageRGBA photo = osk_test::makeNoiseImage(kWidth, kHeight, 2);
    // Key 42 names no row, so the update changes nothing and fails.
    expectMessage([&] { images.updateImage(photo, photo, 42); }, "Error updating preview image");
    // An empty image cannot be resized, so the call throws and adds nothing.
    EXPECT_THROW(images.addImage(std::make_shared<ImageRGBA>()), std::runtime_error) << "nothing to resize";
    EXPECT_EQ(images.count(), 0);
}

TEST_F(PreviewImagesTest, PositionsAndKeysFollowTheRowOrder) {
    // Row ids with gaps; the table without a key even allows the same id twice.
    db->executenonquery("DROP TABLE previewImages;");
    // Without a primary key the ids are plain values and may repeat.
    db->executenonquery("CREATE TABLE previewImages (id INTEGER, original BLOB, feature BLOB);");
    const ImageRGBA photo = osk_test::makeNoiseImage(kWidth, kHeight, 1);
    const std::string png = osk_test::pngBytes(photo);
    // Ids 3, 7, 9 and 7 in insert order take positions 0 to 3.
    for (const int id : {3, 7, 9, 7}) {
        sqlite3x::sqlite3_command insert(*db, "INSERT INTO previewImages VALUES (?,?,?);");
        insert.bind(1, id);
        insert.bind(2, static_cast<const void*>(png.data()), png.size());
        insert.bind(3, static_cast<const void*>(png.data()), png.size());
        insert.executenonquery();
    }
    PreviewImages images(*db, kWidth, kHeight);

    ASSERT_EQ(images.count(), 4);
    EXPECT_EQ(images.keyAt(2), 9);
    EXPECT_EQ(images.posAt(3), 0u);
    // posAt returns the first position holding the key, so position 3 cannot be reached through
    // its key.
    EXPECT_EQ(images.posAt(7), 1u) << "the first of two equal keys";
    EXPECT_EQ(images.posAt(9), 2u);
    // Keys not in the table, and positions outside 0 to 3, throw with these messages.
    for (const int missing : {0, 4, -1}) expectMessage([&] { images.posAt(missing); }, "Key not found");
    for (const int outside : {-1, 4}) {
        expectMessage([&] { images.keyAt(outside); }, "Index out of bounds");
        expectMessage([&] { images.sourceAt(outside); }, "Index out of bounds");
        expectMessage([&] { images.checkSize(outside); }, "Index out of bounds");
    }
}

TEST_F(PreviewImagesTest, ResampleAllRewritesEveryRowAtTheGivenSize) {
    const long long first = insertReadyRow(1);
    const long long second = insertReadyRow(2);
    PreviewImages images(*db, kWidth, kHeight);

    // Returns the number of rows rewritten, here both.
    EXPECT_EQ(images.resampleAll(30, 24), 2u);

    for (const long long key : {first, second}) {
        // Positions are looked up by key, so the checks do not depend on row order.
        const int index = static_cast<int>(images.posAt(static_cast<int>(key)));
        EXPECT_EQ(images.sourceAt(index)->width, 30u);
        EXPECT_EQ(images.featureAt(index)->height, 24u);
        EXPECT_TRUE(samePixels(*images.featureAt(index), featuresOf(*images.sourceAt(index))));
        EXPECT_TRUE(samePixels(storedPicture(key, "original"), *images.sourceAt(index)));
    }
    // resampleAll changes the images but not the configured size, so checkSize now reports a
    // mismatch.
    EXPECT_FALSE(images.checkSize(0)) << "the configured size stays";
    // ensureSize rewrites both rows back to 46 x 36 and returns 2.
    EXPECT_EQ(images.ensureSize(), 2u);
    EXPECT_TRUE(images.checkSize(0));
    EXPECT_EQ(storedPicture(first, "feature").width, static_cast<uint32_t>(kWidth));
}

}  // namespace
