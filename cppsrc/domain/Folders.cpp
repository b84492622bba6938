/*
 * Loads every folder of one element kind and tracks which one is current. createAll reads the ids
 * of the `folders` rows of the type folderType<T> gives and builds a Folder for each. Any Folder
 * constructor failure aborts the whole load. setCurrentById stores the wanted id in searchedId,
 * which isFolder compares against during the search.
 */
#include "domain/Folders.h"

#include <algorithm>
#include <stdexcept>

#include <boost/format.hpp>

#include "db/SqlHelper.h"
#include "db/sqlite/sqlite3x.h"
#include "objects/Pattern.h"
#include "objects/style.h"

namespace osk {

namespace {

// The `type` of the folder rows holding each kind of element.
template <class T>
int folderType();
// Only the Style and Pattern specializations have a body. Any other T has only a declaration, so
// it cannot link.
template <>
int folderType<Style>() {
    return 0;
}
template <>
int folderType<Pattern>() {
    return 1;
}

}  // namespace

template <class T>
Folders<T>::Folders(sqlite3x::sqlite3_connection& db) : connection(db) {
    createAll();
}

template <class T>
void Folders<T>::createAll() {
    std::vector<int> ids;
    QueryMany query(connection, boost::str(boost::format("SELECT `id` FROM folders WHERE type=%1%") % folderType<T>()));
    query.bind(ids);
    query.execute();
    for (int folderId : ids) read(folderId);
    if (folders.empty()) throw std::runtime_error("There is no folder of the specified type");
    // This is reached only after the emptiness check, so a constructed Folders always starts at
    // position 0.
    currentIndex = 0;
}

template <class T>
void Folders<T>::read(int folderId) {
    folders.push_back(std::make_shared<Folder<T>>(connection, folderId));
}

template <class T>
void Folders<T>::checkBounds(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= folders.size())
        throw std::runtime_error("Ae-Engine Error: Index out of bounds");
}

template <class T>
typename Folders<T>::FolderPtr Folders<T>::currentFolder() {
    checkBounds(currentIndex);
    return folders[static_cast<size_t>(currentIndex)];
}

template <class T>
void Folders<T>::setCurrentById(int folderId) {
    searchedId = folderId;
    const auto found =
        std::find_if(folders.begin(), folders.end(), [this](const FolderPtr& folder) { return isFolder(folder); });
    if (found == folders.end()) throw std::runtime_error("Ae-Engine Error: Element not found");
    // For folder ids [4, 7, 9] and folderId 7, the first match is at position 1, which becomes
    // current.
    currentIndex = static_cast<int>(found - folders.begin());
}

template <class T>
bool Folders<T>::isFolder(const FolderPtr& folder) const {
    return folder->id == searchedId;
}

template class Folders<Style>;
template class Folders<Pattern>;

}  // namespace osk
