// Finding a style of the database by the name a user typed: "FOLDER/STYLE", or the
// style's name alone when no other folder has a style of that name.
#pragma once

#include <string>
#include <vector>

namespace osk {
class Atelier;
}

namespace corvina {

struct StyleName {
    int folderIndex;
    int styleIndex;
    std::string folder;
    std::string style;
    std::string full() const { return folder + "/" + style; }
};

// Every style of every style folder, in the folders' order.
std::vector<StyleName> allStyles(osk::Atelier& core);

// The style the words name, compared without regard to letter case or surrounding
// spaces; false when none or several match. `closest` then receives the names
// nearest to the words, best first.
bool findStyle(osk::Atelier& core, const std::string& words, StyleName& found, std::vector<std::string>& closest);

// Makes the style the core's current one.
void selectStyle(osk::Atelier& core, const StyleName& style);

}  // namespace corvina
