// The sample photographs style previews are painted on, each with its feature
// map, held in memory at one fixed size. Feature extraction is far slower than
// painting a sample, so the feature maps are stored next to the photographs in
// table previewImages and only recomputed when a photograph changes size.
#pragma once

#include <memory>
#include <vector>

#include "image/ImageRGBA.h"

namespace sqlite3x {
class sqlite3_connection;
}

namespace osk {

class PreviewImages {
public:
    // Loads every row and brings the rows that are not width x height to that
    // size (rewriting them). Throws "The previewImages table is corrupt" for a
    // row without a photograph or whose photograph and feature map differ in
    // size; nothing is written then.
    PreviewImages(sqlite3x::sqlite3_connection& connection, int width, int height);
    PreviewImages(const PreviewImages&) = delete;
    PreviewImages& operator=(const PreviewImages&) = delete;

    int count() const { return static_cast<int>(keys.size()); }
    // Throws "Index out of bounds" for a position outside the list.
    int keyAt(int index) const;
    // Position of the first entry with this row id; throws "Key not found".
    unsigned posAt(int key) const;
    // The stored images themselves, shared: copy before changing them.
    ImageRGBAPtr sourceAt(int index) const;
    ImageRGBAPtr featureAt(int index) const;

    // True when entry index is width x height; throws "The previewImages table
    // is corrupt" when its photograph is missing or differs in size from its
    // feature map.
    bool checkSize(int index) const;

    // Stores a new row and returns its id; throws "Error inserting preview image".
    int insertImage(const ImageRGBA& source, const ImageRGBA& feature);
    // Resizes source in place, computes its feature map, stores both and appends
    // the entry; the lists are unchanged when storing fails.
    void addImage(const ImageRGBAPtr& source);
    // Rewrites both pictures of row key; throws "Error updating preview image".
    void updateImage(const ImageRGBA& source, const ImageRGBA& feature, int key);

    // Resizes every entry to width x height (the configured size stays), with
    // fresh feature maps, and rewrites every row. Returns the entry count.
    unsigned resampleAll(int width, int height);
    // Resizes and rewrites the entries that are not at the configured size.
    unsigned ensureSize();

private:
    void requireIndex(int index) const;
    void resampleEntry(int index, int toWidth, int toHeight);

    sqlite3x::sqlite3_connection& connection;
    int width;
    int height;
    std::vector<int> keys;
    std::vector<ImageRGBAPtr> sources;
    std::vector<ImageRGBAPtr> features;
};

}  // namespace osk
