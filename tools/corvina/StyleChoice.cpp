/*
 * Matches the words a user typed against the styles of the core's style folders. allStyles
 * flattens every folder into StyleName entries that carry both indexes and both names. findStyle
 * compares folded text: full "FOLDER/STYLE" names first, and bare style names only when no full
 * name matched. When not exactly one name matches, it ranks every style by edit distance instead.
 * selectStyle then uses the stored indexes, so a StyleName only points at the right style while
 * the folders keep their order.
 */
#include "StyleChoice.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "domain/Atelier.h"
#include "domain/Folders.h"
#include "objects/style.h"

namespace corvina {

namespace {

// Trims only spaces and tabs, then lower-cases; for example "  Oil/Dry\t" gives "oil/dry". An
// empty or all-blank string makes first npos and yields "". The unsigned char cast keeps tolower
// defined for bytes above 127.
std::string folded(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    std::string out = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Edits (insert, delete, replace) turning a into b.
std::size_t editDistance(const std::string& a, const std::string& b) {
    // Levenshtein distance kept in one row; diagonal carries the previous row's value at j-1
    // before it is overwritten. For example, "oil" against "oils" gives 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::vector<StyleName> allStyles(osk::Atelier& core) {
    std::vector<StyleName> names;
    const auto& folders = core.styleFolders().folders;
    for (std::size_t f = 0; f < folders.size(); ++f)
        for (std::size_t s = 0; s < folders[f]->elements.size(); ++s)
            names.push_back({static_cast<int>(f), static_cast<int>(s), folders[f]->name, folders[f]->elements[s]->name});
    return names;
}

// If two folders both hold a style named "Dry", the bare name matches twice, so the result is
// false and `closest` is filled instead. The pointers in matches stay valid because names lives
// until return.
bool findStyle(osk::Atelier& core, const std::string& words, StyleName& found, std::vector<std::string>& closest) {
    const std::string wanted = folded(words);
    const std::vector<StyleName> names = allStyles(core);
    std::vector<const StyleName*> matches;
    for (const StyleName& name : names)
        if (folded(name.full()) == wanted) matches.push_back(&name);
    if (matches.empty())
        for (const StyleName& name : names)
            if (folded(name.style) == wanted) matches.push_back(&name);
    if (matches.size() == 1) {
        found = *matches.front();
        return true;
    }

    // Each style scores the smaller of its distances to the full and the bare name. stable_sort
    // keeps folder order among ties, and at most five names are kept.
    std::vector<std::pair<std::size_t, std::string>> ranked;
    for (const StyleName& name : names) {
        const std::size_t distance =
            std::min(editDistance(wanted, folded(name.full())), editDistance(wanted, folded(name.style)));
        ranked.emplace_back(distance, name.full());
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    closest.clear();
    for (std::size_t i = 0; i < ranked.size() && i < 5; ++i) closest.push_back(ranked[i].second);
    return false;
}

void selectStyle(osk::Atelier& core, const StyleName& style) {
    auto& folders = core.styleFolders();
    // The folder index must be set first, because currentFolder() is read through it on the next
    // line.
    folders.currentIndex = style.folderIndex;
    folders.currentFolder()->current(style.styleIndex);
}

}  // namespace corvina
