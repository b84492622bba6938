/*
 * Loads one `folders` row and the elements filed under it, and keeps a current position into that
 * list. The constructor runs folderSetup, then openObjects, which passes each row id of T's table
 * to constructObject. The by-position accessors throw when the position is out of range, while
 * current() returns null. removeCurrent and add write to the database before changing the
 * in-memory list, so a throwing delete or a failed save leaves the list and currentIndex as they
 * were.
 */
#include "domain/Folder.h"

#include <stdexcept>

#include <boost/format.hpp>

#include "db/SqlHelper.h"
#include "db/sqlite/sqlite3x.h"
#include "objects/Pattern.h"
#include "objects/style.h"

namespace osk {

template <class T>
Folder<T>::Folder(sqlite3x::sqlite3_connection& db, int folderId) : connection(db), id(folderId) {
    folderSetup();
    openObjects();
    // When no element could be loaded, currentIndex keeps its initial -1.
    if (!elements.empty()) currentIndex = 0;
}

template <class T>
void Folder<T>::folderSetup() {
    QueryOne query(connection,
                   boost::str(boost::format("SELECT `name`, `icon_small`, `icon_big` FROM folders WHERE `id` = %d;") %
                              id));
    query.bind(name);
    query.bind(iconSmall);
    query.bind(iconBig);
    if (!query.execute()) throw std::runtime_error("folderSetup: Object not found!");
    // Only the big icon is flipped; the small one is kept as read.
    iconBig.flipVertical();
}

template <class T>
void Folder<T>::openObjects() {
    std::vector<int> ids;
    QueryMany query(connection,
                    boost::str(boost::format("SELECT id FROM %1% WHERE folder_id=%2%;") % T::tableName() % id));
    query.bind(ids);
    query.execute();
    // Rows that fail to load are left out, so elements can end up shorter than ids.
    for (int elementId : ids) constructObject(elementId);
}

template <class T>
void Folder<T>::constructObject(int elementId) {
    // One damaged row must not keep the user from the rest of the folder.
    try {
        elements.push_back(std::make_shared<T>(connection, elementId));
    } catch (const std::exception&) {
    }
}

template <class T>
typename Folder<T>::ElementPtr Folder<T>::current() const {
    if (currentIndex < 0 || static_cast<size_t>(currentIndex) >= elements.size()) return nullptr;
    return elements[static_cast<size_t>(currentIndex)];
}

template <class T>
void Folder<T>::current(int i) {
    // A negative i wraps to a huge size_t in the cast, so it throws here as well.
    if (static_cast<size_t>(i) >= elements.size()) throw std::runtime_error("Out of range");
    currentIndex = i;
}

template <class T>
typename Folder<T>::ElementPtr Folder<T>::elementAtPos(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= elements.size()) throw std::runtime_error("Element not found");
    return elements[static_cast<size_t>(i)];
}

template <class T>
void Folder<T>::saveCurrent() {
    elementAtPos(currentIndex)->save(connection, id);
}

template <class T>
void Folder<T>::removeCurrent() {
    const ElementPtr element = elementAtPos(currentIndex);
    connection.executenonquery(std::string("DELETE FROM ") + T::tableName() + " WHERE id = " +
                               std::to_string(element->id) + ";");
    elements.erase(elements.begin() + currentIndex);
    // Removing the last position moves current back by one: with 3 elements and current 2, it
    // becomes 1. Removing the only element leaves -1.
    if (static_cast<size_t>(currentIndex) >= elements.size()) currentIndex = static_cast<int>(elements.size()) - 1;
}

template <class T>
void Folder<T>::cloneCurrent(const std::string& newName) {
    // The copy comes from T's copy constructor and is stored through add. A copy whose save
    // returns 0 or less is therefore dropped, and current stays where it was.
    auto copy = std::make_shared<T>(*elementAtPos(currentIndex));
    copy->name = newName;
    add(copy);
}

template <class T>
std::string Folder<T>::currentFullName() const {
    return name + ": " + elementAtPos(currentIndex)->name;
}

template <class T>
void Folder<T>::add(const ElementPtr& element) {
    if (element->save(connection, id) <= 0) return;
    elements.push_back(element);
    currentIndex = static_cast<int>(elements.size()) - 1;
}

template class Folder<Style>;
template class Folder<Pattern>;

}  // namespace osk
