// All folders of one kind (style folders or pattern folders) with a current
// folder, held in memory only. Folders<Style> reads the `folders` rows of type
// 0, Folders<Pattern> those of type 1.
#pragma once

#include <memory>
#include <vector>

#include "domain/Folder.h"

namespace osk {

template <class T>
class Folders {
public:
    using FolderPtr = std::shared_ptr<Folder<T>>;

    sqlite3x::sqlite3_connection& connection;
    std::vector<FolderPtr> folders;  // in load order
    int currentIndex = -1;           // 0 once loading ended
    int searchedId = 0;              // the id setCurrentById looks for

    // Loads every folder of the kind. Throws when a folder row cannot be read and
    // "There is no folder of the specified type" when there is none.
    explicit Folders(sqlite3x::sqlite3_connection& connection);
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;

    void createAll();
    void read(int folderId);

    // Throws "Ae-Engine Error: Index out of bounds" for a position outside the list.
    void checkBounds(int i) const;
    FolderPtr currentFolder();
    // Makes the first folder with this row id current; throws
    // "Ae-Engine Error: Element not found" (keeping the current one) when none has it.
    void setCurrentById(int folderId);
    bool isFolder(const FolderPtr& folder) const;
};

extern template class Folders<Style>;
extern template class Folders<Pattern>;

}  // namespace osk
