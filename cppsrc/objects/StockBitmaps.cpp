/*
 * Implements the stock bitmap sets: members sit in a map ordered by identifier, are loaded from
 * the stockBitmapItems rows of one stockBitmaps row, and are written back as PNG blobs. Resized
 * copies come from a per-member BitmapVariations cache that atSize creates on first use and that
 * add, erase and swap drop, so no cached copy outlives the picture it was made from. Text and
 * image values are bound as statement parameters, while row ids and size limits are formatted into
 * the SQL text. save writes the set row and then every member inside one transaction.
 */
#include "objects/StockBitmaps.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include <boost/format.hpp>

#include "algo/md5.h"
#include "db/SqlHelper.h"
#include "db/sqlite/sqlite3x.h"
#include "image/OskaImageIO.h"

namespace osk {

namespace {

// Encoding of the image column of the stock bitmap items.
const EncodingFormat kStoredFormat{EncodingFormat::PNG};

// The bytes of the image column; an encoder that gives nothing is an error, not an empty row.
std::shared_ptr<MallocMem<void>> encodeForStorage(const ImageRGBA& image) {
    std::shared_ptr<MallocMem<void>> encoded = oskaImageIO.imageToMem(image, kStoredFormat);
    // Three failures are treated alike: no buffer, no data pointer, or zero bytes. Inside save the
    // throw happens before the commit is reached.
    if (!encoded || !encoded->data || encoded->size == 0) throw std::runtime_error("Error encoding image");
    return encoded;
}

// SQLite parameter indexes start at 1; the bytes go in as a blob of exactly encoded.size bytes.
void bindEncoded(sqlite3x::sqlite3_command& command, int index, const MallocMem<void>& encoded) {
    command.bind(index, static_cast<const void*>(encoded.data), static_cast<std::size_t>(encoded.size));
}

// The set id is part of the statement text; the identifier text is parameter 1 and the image is
// parameter 2.
void insertItem(sqlite3x::sqlite3_connection& db, const MallocMem<void>& encoded, const std::string& uidText,
                int setId) {
    sqlite3x::sqlite3_command insert(
        db, boost::str(boost::format("INSERT INTO stockBitmapItems(`UID`,`image`,`stockBitmap_id`) VALUES(?,?,%1%);") %
                       setId));
    insert.bind(1, uidText);
    bindEncoded(insert, 2, encoded);
    insert.executenonquery();
}

}  // namespace

// The same name always gives the same identifier. The lambda takes unsigned char because passing a
// negative char to toupper is undefined.
UniqueID uidFromName(const std::string& name) {
    std::string digest = md5HexDigest(name);
    std::transform(digest.begin(), digest.end(), digest.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return createUID(digest);
}

BitmapVariations::BitmapVariations(ImageRGBAPtr source_, ResampleQuality quality_)
    : source(std::move(source_)), quality(quality_) {}

// The key is the exact (width, height) pair, so 64x32 and 32x64 are separate entries. The first
// request resamples the source; later ones return the same shared image, so a caller that modifies
// the result has to copy it first.
ImageRGBAPtr BitmapVariations::atSize(int width, int height) {
    if (width < 1 || height < 1) throw std::runtime_error("Invalid image size");
    const std::pair<int, int> size(width, height);
    auto found = cache.find(size);
    if (found != cache.end()) return found->second;
    auto resized = std::make_shared<ImageRGBA>();
    source->resample(width, height, quality, *resized);
    cache.emplace(size, resized);
    return resized;
}

// Each bind names the output variable for the next selected column, in column order. execute
// returns false when no row has this id.
StockBitmaps::StockBitmaps(sqlite3x::sqlite3_connection& db, int rowId) : id(rowId) {
    QueryOne query(db, boost::str(boost::format("SELECT `name`,`min_width`,`min_height`,`max_width`,`max_height` "
                                                "FROM stockBitmaps WHERE id = %1%;") %
                                  rowId));
    query.bind(name);
    query.bind(minWidth);
    query.bind(minHeight);
    query.bind(maxWidth);
    query.bind(maxHeight);
    if (!query.execute()) throw std::runtime_error("StockBitmaps::StockBitmaps: Object not found!");
    readStockBitmapItems(db, rowId);
}

// The rows fill two parallel vectors, one per column, in rowid order. They are added without size
// checks, and a repeated UID makes add throw, which fails the constructor.
void StockBitmaps::readStockBitmapItems(sqlite3x::sqlite3_connection& db, int setId) {
    std::vector<std::string> uidTexts;
    std::vector<ImageRGBAPtr> images;
    QueryMany query(db, boost::str(boost::format("SELECT `UID`,`image` FROM stockBitmapItems WHERE "
                                                 "stockBitmap_id = %1% ORDER BY rowid;") %
                                   setId));
    query.bind(uidTexts);
    query.bind(images);
    query.execute();

    std::vector<UniqueID> uids;
    uids.reserve(uidTexts.size());
    for (const auto& text : uidTexts) uids.push_back(createUID(text));
    addMany(uids, images);
}

StockBitmaps::BitmapMap::const_iterator StockBitmaps::iteratorOf(const UniqueID& uid) const {
    auto found = bitmaps.find(uid);
    if (found == bitmaps.end()) throw std::runtime_error("Image not found");
    return found;
}

ImageRGBAPtr StockBitmaps::at(const UniqueID& uid) const { return iteratorOf(uid)->second; }

StockBitmaps::BitmapMap::const_iterator StockBitmaps::iteratorAt(int position) const {
    // A negative position compares as a huge unsigned one.
    if (static_cast<unsigned>(position) >= bitmaps.size()) throw std::runtime_error("Index out of bounds");
    // A map iterator only steps one member at a time, so this is linear in position.
    return std::next(bitmaps.begin(), position);
}

ImageRGBAPtr StockBitmaps::at(int position) const { return iteratorAt(position)->second; }

UniqueID StockBitmaps::UidAt(int position) const { return iteratorAt(position)->first; }

int StockBitmaps::position(const UniqueID& uid) const {
    // This is linear in the member's position, for the same reason as iteratorAt.
    return static_cast<int>(std::distance(bitmaps.begin(), iteratorOf(uid)));
}

ImageRGBAPtr StockBitmaps::safeAt(const UniqueID& uid) const {
    auto found = bitmaps.find(uid);
    // When uid is missing and the set is empty, at(0) throws "Index out of bounds".
    return found != bitmaps.end() ? found->second : at(0);
}

ImageRGBAPtr StockBitmaps::atSize(const UniqueID& uid, int width, int height) {
    auto member = bitmaps.find(uid);
    if (member == bitmaps.end()) throw std::runtime_error("Image not found:" + uid.asString());
    auto cached = variations.find(uid);
    // The cache takes the set's quality at the time it is created; changing quality later leaves
    // existing caches resampling as before.
    if (cached == variations.end())
        cached = variations.emplace(uid, std::make_shared<BitmapVariations>(member->second, quality)).first;
    return cached->second->atSize(width, height);
}

ImageRGBAPtr StockBitmaps::atSize(const UniqueID& uid, double scale) {
    ImageRGBAPtr image = at(uid);
    // A scale of exactly 1.0 returns the stored member itself, not a cached copy. For example, a
    // 100x40 member at 0.5 gives round(50) x round(20) = 50x20, while at 0.004 the width rounds to
    // 0 and the call throws.
    if (scale == 1.0) return image;
    const double w = std::round(scale * image->width);
    const double h = std::round(scale * image->height);
    // The negated tests also turn away NaN.
    if (!(w >= 1.0 && h >= 1.0 && w <= INT_MAX && h <= INT_MAX)) throw std::runtime_error("Invalid image size");
    return atSize(uid, static_cast<int>(w), static_cast<int>(h));
}

void StockBitmaps::add(ImageRGBAPtr image, const UniqueID& uid, bool check) {
    if (!image) throw std::runtime_error("Invalid image");
    // The limits are inclusive: with minWidth 16 and maxWidth 256, widths 16 and 256 both pass.
    if (check) {
        const long long w = image->width, h = image->height;
        if (w < minWidth || h < minHeight)
            throw std::runtime_error("Supplied image is lower that minimum allowed for this Bitmap");
        if (w > maxWidth || h > maxHeight)
            throw std::runtime_error("Supplied image is larger than maximum allowed for this Bitmap");
    }
    // The duplicate test runs before the map is touched, so a failed add leaves the set unchanged.
    if (exists(uid)) throw std::runtime_error("Bitmap element already exists");
    bitmaps.emplace(uid, std::move(image));
    // A cache left from an erased member of the same identifier holds the old picture.
    variations.erase(uid);
}

void StockBitmaps::addMany(const std::vector<UniqueID>& uids, const std::vector<ImageRGBAPtr>& images) {
    // Entries are paired by index, and the surplus of the longer vector is ignored. A throw stops
    // the loop with the earlier entries already added.
    const std::size_t n = std::min(uids.size(), images.size());
    for (std::size_t k = 0; k < n; ++k) add(images[k], uids[k], false);
}

void StockBitmaps::add(sqlite3x::sqlite3_connection& db, ImageRGBAPtr image, const UniqueID& uid, bool check) {
    // The extra pointer keeps the image reachable after it is moved into add. If add itself
    // throws, nothing has been stored and nothing needs undoing.
    const ImageRGBAPtr kept = image;
    add(std::move(image), uid, check);
    try {
        insertNewBitmap(db, *kept, uid.asString());
    } catch (...) {
        // add already erased any cache for uid, so removing the map entry restores the earlier
        // state in memory.
        bitmaps.erase(uid);
        throw;
    }
}

void StockBitmaps::insertNewBitmap(sqlite3x::sqlite3_connection& db, const ImageRGBA& image,
                                   const std::string& uidText) {
    insertItem(db, *encodeForStorage(image), uidText, id);
}

bool StockBitmaps::erase(sqlite3x::sqlite3_connection& db, const UniqueID& uid) {
    if (bitmaps.empty() || !exists(uid)) return false;
    // Only this set's row goes; the text form is lower case, stored rows may not be.
    sqlite3x::sqlite3_command remove(
        db, boost::str(boost::format("DELETE FROM stockBitmapItems WHERE stockBitmap_id = %1% AND lower(`UID`) = ?;") %
                       id));
    // Binding the identifier text also keeps it out of the formatted statement.
    remove.bind(1, uid.asString());
    remove.executenonquery();
    bitmaps.erase(uid);
    variations.erase(uid);
    return true;
}

int StockBitmaps::save(sqlite3x::sqlite3_connection& db, int rowId) {
    sqlite3x::sqlite3_transaction transaction(db);
    int setId = rowId;
    // A nonzero row id must match exactly one stored set; otherwise the changes test throws and
    // commit is never reached.
    if (rowId != 0) {
        sqlite3x::sqlite3_command update(
            db, boost::str(boost::format("UPDATE stockBitmaps SET `name`=?, `min_width`=%1%, `min_height`=%2%, "
                                         "`max_width`=%3%, `max_height`=%4% WHERE id = %5%;") %
                           minWidth % minHeight % maxWidth % maxHeight % rowId));
        update.bind(1, name);
        update.executenonquery();
        if (db.changes() != 1) throw std::runtime_error("Error updating stockbitmap");
    } else {
        sqlite3x::sqlite3_command insert(
            db, boost::str(boost::format("INSERT INTO stockBitmaps(`name`,`min_width`,`min_height`,`max_width`,"
                                         "`max_height`) VALUES(?,%1%,%2%,%3%,%4%);") %
                           minWidth % minHeight % maxWidth % maxHeight));
        insert.bind(1, name);
        insert.executenonquery();
        if (db.changes() != 1) throw std::runtime_error("Error inserting stockbitmap");
        // The new set's id comes from the insert and is used for every member row below.
        setId = static_cast<int>(db.insertid());
    }

    sqlite3x::sqlite3_command updateItem(db);
    // A set that was just inserted has no member rows yet, so the update is prepared only for an
    // existing set and every member is inserted directly.
    if (rowId != 0)
        updateItem.prepare(boost::str(
            boost::format("UPDATE stockBitmapItems SET `image`=? WHERE stockBitmap_id = %1% AND lower(`UID`) = ?;") %
            setId));
    for (const auto& member : bitmaps) {
        const std::string uidText = member.first.asString();
        // Each member is encoded from its stored image rather than from a cached size; an encoding
        // failure throws before the commit.
        const std::shared_ptr<MallocMem<void>> encoded = encodeForStorage(*member.second);
        if (rowId != 0) {
            bindEncoded(updateItem, 1, *encoded);
            updateItem.bind(2, uidText);
            updateItem.executenonquery();
            // A member added in memory only has no row yet: it is written, not lost.
            if (db.changes() > 0) continue;
        }
        insertItem(db, *encoded, uidText, setId);
    }
    transaction.commit();
    return setId;
}

// This throws "Image not found" when no member carries the name's digest.
ImageRGBAPtr StockBitmaps::atByName(const std::string& text) const { return at(uidFromName(text)); }

bool StockBitmaps::existsByName(const std::string& text) const { return exists(uidFromName(text)); }

void StockBitmaps::forEach(const std::function<void(ImageRGBA&)>& function) {
    // The function receives the shared member image itself, so its changes are visible to every
    // holder of that pointer.
    for (auto& member : bitmaps) function(*member.second);
}

bool StockBitmaps::checkSize(const ImageRGBA& image) const {
    const long long w = image.width, h = image.height;
    // Same inclusive test as add's check, returned as a bool instead of thrown.
    return w >= minWidth && w <= maxWidth && h >= minHeight && h <= maxHeight;
}

void StockBitmaps::swap(StockBitmaps& other) {
    bitmaps.swap(other.bitmaps);
    // The caches were made from the members that just left.
    variations.clear();
    other.variations.clear();
    std::swap(minWidth, other.minWidth);
    std::swap(minHeight, other.minHeight);
    std::swap(maxWidth, other.maxWidth);
    std::swap(maxHeight, other.maxHeight);
}

}  // namespace osk
