// Named sets of stock bitmaps (brush tips, paper textures) kept in the database,
// keyed by identifier, with a cache of every resized copy the renderers ask for.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/UniqueID.h"
#include "image/ImageRGBA.h"

namespace sqlite3x {
class sqlite3_connection;
}

namespace osk {

// Orders (width, height) pairs: width first, then height, as signed integers.
struct PairIntComp {
    bool operator()(const std::pair<int, int>& a, const std::pair<int, int>& b) const {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    }
};

// Every resized copy of one bitmap, each size made once.
class BitmapVariations {
public:
    ImageRGBAPtr source;
    ResampleQuality quality;
    std::map<std::pair<int, int>, ImageRGBAPtr, PairIntComp> cache;

    BitmapVariations(ImageRGBAPtr source, ResampleQuality quality);
    // The copy of exactly width x height; throws "Invalid image size" below 1 x 1.
    ImageRGBAPtr atSize(int width, int height);
};

class StockBitmaps {
public:
    using BitmapMap = std::map<UniqueID, ImageRGBAPtr, LowerThanUniqueID>;
    using VariationsMap = std::map<UniqueID, std::shared_ptr<BitmapVariations>, LowerThanUniqueID>;

    int id = 0;
    std::string name;
    // Positions count members in identifier order, not in insertion order.
    BitmapMap bitmaps;
    VariationsMap variations;
    int minWidth = 0;
    int minHeight = 0;
    int maxWidth = 0;
    int maxHeight = 0;
    ResampleQuality quality = Fast;

    // Loads the set stored under the row id with all its members.
    StockBitmaps(sqlite3x::sqlite3_connection& connection, int id);
    // An empty set held in memory only (built-in brushes, tests); fill it with add().
    StockBitmaps(int id, const std::string& name, int minWidth, int minHeight, int maxWidth, int maxHeight)
        : id(id), name(name), minWidth(minWidth), minHeight(minHeight), maxWidth(maxWidth), maxHeight(maxHeight) {}

    void readStockBitmapItems(sqlite3x::sqlite3_connection& connection, int id);

    int count() const { return static_cast<int>(bitmaps.size()); }
    bool exists(const UniqueID& uid) const { return bitmaps.count(uid) != 0; }
    ImageRGBAPtr at(const UniqueID& uid) const;
    ImageRGBAPtr at(int position) const;
    UniqueID UidAt(int position) const;
    int position(const UniqueID& uid) const;
    // The member, or the one at position 0 when uid is not a member.
    ImageRGBAPtr safeAt(const UniqueID& uid) const;

    // The member resized to exactly width x height; made once, then shared.
    ImageRGBAPtr atSize(const UniqueID& uid, int width, int height);
    // The member scaled by a factor; 1.0 gives the member itself.
    ImageRGBAPtr atSize(const UniqueID& uid, double scale);

    // Adds a member in memory; with check, its size must lie within the limits.
    void add(ImageRGBAPtr image, const UniqueID& uid, bool check);
    void addMany(const std::vector<UniqueID>& uids, const std::vector<ImageRGBAPtr>& images);
    // Adds the member and stores it; nothing changes when storing fails.
    void add(sqlite3x::sqlite3_connection& connection, ImageRGBAPtr image, const UniqueID& uid, bool check);
    void insertNewBitmap(sqlite3x::sqlite3_connection& connection, const ImageRGBA& image, const std::string& uidText);
    // Removes the member and its stored row; false when uid is not a member.
    bool erase(sqlite3x::sqlite3_connection& connection, const UniqueID& uid);

    // Writes the set row (id 0 inserts a new one) and every member; returns the row id.
    int save(sqlite3x::sqlite3_connection& connection, int id);

    // Members named by text: the identifier is the MD5 digest of the name.
    ImageRGBAPtr atByName(const std::string& name) const;
    bool existsByName(const std::string& name) const;

    void forEach(const std::function<void(ImageRGBA&)>& function);
    bool checkSize(const ImageRGBA& image) const;
    // Exchanges the members and the limits; id, name and quality stay, both caches are emptied.
    void swap(StockBitmaps& other);

private:
    BitmapMap::const_iterator iteratorAt(int position) const;
    // Throws "Image not found" when uid is not a member.
    BitmapMap::const_iterator iteratorOf(const UniqueID& uid) const;
};

// The identifier a member named by text carries.
UniqueID uidFromName(const std::string& name);

}  // namespace osk
