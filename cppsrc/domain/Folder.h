// One folder of styles or patterns: its row of table `folders` with the
// elements it holds, loaded in memory, and a current element. The current
// element is held in memory only.
//
// The element type T supplies a static tableName(), a constructor from
// (connection, row id) that throws when the row cannot be loaded,
// save(connection, folderId) returning the row id, a copy constructor, a
// `name` and the row id field `id`. Instantiated for Style and Pattern.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "image/ImageRGBA.h"

namespace sqlite3x {
class sqlite3_connection;
}

namespace osk {

template <class T>
class Folder {
public:
    using ElementPtr = std::shared_ptr<T>;

    sqlite3x::sqlite3_connection& connection;
    int id;
    std::string name;
    std::vector<ElementPtr> elements;  // in load order
    int currentIndex = -1;             // -1 when there is no current element
    ImageRGBA iconSmall;
    ImageRGBA iconBig;

    // Reads the folder row and loads its elements; the first one becomes current.
    // Throws "folderSetup: Object not found!" when the folder row is missing.
    Folder(sqlite3x::sqlite3_connection& connection, int id);
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    void folderSetup();
    void openObjects();
    // Loads one element and appends it; an element that cannot be loaded is skipped.
    void constructObject(int elementId);

    // Null when there is no current element.
    ElementPtr current() const;
    // Makes position i current; throws "Out of range" for a position outside the list.
    void current(int i);
    // Throws "Element not found" for a position outside the list.
    ElementPtr elementAtPos(int i) const;

    // The following need a current element and throw "Element not found" without one.
    void saveCurrent();
    // Deletes the current element's row, then drops it; the element after it becomes current.
    void removeCurrent();
    // Stores a copy of the current element under newName in this folder and makes it current.
    void cloneCurrent(const std::string& newName);
    // The folder name, ": ", then the current element's name.
    std::string currentFullName() const;

    // Stores the element in this folder and makes it current. An element that
    // stores nothing (an empty pattern) leaves the folder unchanged.
    void add(const ElementPtr& element);
};

class Style;
class Pattern;
extern template class Folder<Style>;
extern template class Folder<Pattern>;

}  // namespace osk
