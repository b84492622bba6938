/*
 * Keeps the preview photographs and their feature maps in three parallel lists: row ids,
 * photographs and feature maps, mirroring table previewImages. The constructor loads every row,
 * then brings each one to the configured size. Each change is written to the table before the
 * in-memory lists are extended. Rows are written through one helper that encodes both pictures as
 * PNG blobs and checks that exactly one row changed.
 */
#include "objects/previewImages.h"

#include <algorithm>
#include <stdexcept>

#include "db/SqlHelper.h"
#include "db/sqlite/sqlite3x.h"
#include "image/OskaImageIO.h"
#include "image/Resample.h"

namespace osk {

namespace {

// An encoder that gives nothing must not leave an empty row behind.
std::shared_ptr<MallocMem<void>> encodePng(const ImageRGBA& image) {
    std::shared_ptr<MallocMem<void>> encoded = oskaImageIO.imageToMem(image, EncodingFormat{EncodingFormat::PNG});
    // Null, data-less and zero-size results all count as failure, so writeRow never binds an empty
    // blob.
    if (!encoded || !encoded->data || encoded->size == 0) throw std::runtime_error("Error encoding image");
    return encoded;
}

// Binds the two pictures of a row as blobs 1 and 2 and runs the statement;
// false unless it changed exactly one row.
bool writeRow(sqlite3x::sqlite3_command& command, const ImageRGBA& source, const ImageRGBA& feature) {
    // Both encodings finish before anything is bound, so an encoding failure throws before the
    // statement runs.
    const auto original = encodePng(source);
    const auto features = encodePng(feature);
    command.bind(1, static_cast<const void*>(original->data), static_cast<std::size_t>(original->size));
    command.bind(2, static_cast<const void*>(features->data), static_cast<std::size_t>(features->size));
    command.executenonquery();
    return command.connection().changes() == 1;
}

}  // namespace

PreviewImages::PreviewImages(sqlite3x::sqlite3_connection& connection_, int width_, int height_)
    : connection(connection_), width(width_), height(height_) {
    QueryMany query(connection, "SELECT `id`,`original`,`feature` FROM `previewImages`;");
    query.bind(keys);
    query.bind(sources);
    query.bind(features);
    query.execute();
    ensureSize();
}

void PreviewImages::requireIndex(int index) const {
    // A negative index compares as a huge unsigned one.
    if (static_cast<size_t>(index) >= keys.size()) throw std::runtime_error("Index out of bounds");
}

int PreviewImages::keyAt(int index) const {
    requireIndex(index);
    return keys[index];
}

unsigned PreviewImages::posAt(int key) const {
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end()) throw std::runtime_error("Key not found");
    // Example: with keys {7, 3, 9}, key 9 gives position 2.
    return static_cast<unsigned>(found - keys.begin());
}

ImageRGBAPtr PreviewImages::sourceAt(int index) const {
    requireIndex(index);
    return sources[index];
}

ImageRGBAPtr PreviewImages::featureAt(int index) const {
    requireIndex(index);
    return features[index];
}

bool PreviewImages::checkSize(int index) const {
    requireIndex(index);
    const ImageRGBA& source = *sources[index];
    const ImageRGBA& feature = *features[index];
    // A row without a photograph could never be painted on nor resized.
    if (!source.isValid() || source.width != feature.width || source.height != feature.height)
        throw std::runtime_error("The previewImages table is corrupt");
    // Example: a 640 x 480 row checked against a configured 320 x 240 returns false.
    return static_cast<long long>(source.width) == width && static_cast<long long>(source.height) == height;
}

int PreviewImages::insertImage(const ImageRGBA& source, const ImageRGBA& feature) {
    sqlite3x::sqlite3_command insert(connection, "INSERT INTO previewImages(`original`,`feature`) VALUES (?,?);");
    if (!writeRow(insert, source, feature)) throw std::runtime_error("Error inserting preview image");
    return static_cast<int>(connection.insertid());
}

void PreviewImages::addImage(const ImageRGBAPtr& source) {
    auto feature = std::make_shared<ImageRGBA>();
    // source is resized in place before it is stored, so the caller's image changes too.
    resampleAndExtractFeatures(width, height, source, feature);
    const int key = insertImage(*source, *feature);
    // The entry is appended only after insertImage returns, so a failed insert leaves all three
    // lists as they were.
    keys.push_back(key);
    sources.push_back(source);
    features.push_back(feature);
}

void PreviewImages::updateImage(const ImageRGBA& source, const ImageRGBA& feature, int key) {
    sqlite3x::sqlite3_command update(connection, "UPDATE previewImages SET `original`=?, `feature`=? WHERE id=?;");
    // Binding position 3 before writeRow binds 1 and 2 is fine, because the position, not the call
    // order, decides where each value goes.
    update.bind(3, key);
    if (!writeRow(update, source, feature)) throw std::runtime_error("Error updating preview image");
}

void PreviewImages::resampleEntry(int index, int toWidth, int toHeight) {
    // There is no index check here: both callers pass only positions below count().
    resampleAndExtractFeatures(toWidth, toHeight, sources[index], features[index]);
    updateImage(*sources[index], *features[index], keys[index]);
}

unsigned PreviewImages::resampleAll(int toWidth, int toHeight) {
    // The configured width and height stay as they were, so a later ensureSize compares against
    // them, not against this size.
    for (int i = 0; i < count(); ++i) resampleEntry(i, toWidth, toHeight);
    return static_cast<unsigned>(count());
}

unsigned PreviewImages::ensureSize() {
    // Every row is checked before the first one is rewritten, so a corrupt
    // table fails without costly work and without writes.
    std::vector<int> wrongSize;
    for (int i = 0; i < count(); ++i)
        if (!checkSize(i)) wrongSize.push_back(i);
    // Example: with three rows where only row 1 is 640 x 480 and the size is 320 x 240, wrongSize
    // is {1} and only row 1 is rewritten.
    for (const int i : wrongSize) resampleEntry(i, width, height);
    return static_cast<unsigned>(count());
}

}  // namespace osk
