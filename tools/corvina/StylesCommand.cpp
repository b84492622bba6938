// corvina styles: the style folders of the database and their styles.
#include <ostream>
#include <string>
#include <vector>

#include "Command.h"
#include "CoreAccess.h"
#include "StyleChoice.h"
#include "domain/Atelier.h"
#include "domain/Folders.h"

namespace corvina {

namespace {

// The text printed for help and usage errors.
const char* const kUsage =
    "Usage: corvina styles [--data-dir DIR]\n"
    "\n"
    "Lists the style folders of the database and the styles in each, as\n"
    "FOLDER/STYLE, the form 'corvina paint --style' takes. The style painted\n"
    "when no --style is given is marked with '*'.\n"
    "\n"
    "Options:\n"
    "  --data-dir DIR  the folder holding the database (default: the user's\n"
    "                  Corvina data folder; created from the template on first use)\n"
    "  -h, --help      show this help\n";

// Every argument must be consumed by readOption as --data-dir; anything else raises UsageError
// before the database is opened. If openCore fails, the command returns Failure without printing
// the list.
int runStyles(const std::vector<std::string>& args, Console& console) {
    std::string dataDir;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (!readOption(args, i, "--data-dir", dataDir)) throw UsageError("unknown argument '" + args[i] + "'");
    if (!openCore("styles", dataDir, console)) return Failure;

    osk::Atelier& core = *osk::atelierGlobal;
    const std::vector<StyleName> styles = allStyles(core);
    const StyleName* current = nullptr;
    // The current style is the one whose folder index is the core's current folder and whose style
    // index is that folder's current index. It stays null if no entry matches.
    for (const StyleName& style : styles)
        if (style.folderIndex == core.styleFolders().currentIndex &&
            style.styleIndex == core.styleFolders().currentFolder()->currentIndex)
            current = &style;
    std::string folder;
    for (const StyleName& style : styles) {
        // A heading is printed whenever the folder name changes. The front check forces a heading
        // for the first style even when its folder's name is empty, since folder starts as "".
        // Folders without styles get no heading.
        if (style.folder != folder || &style == &styles.front()) {
            folder = style.folder;
            console.out << folder << "\n";
        }
        console.out << (&style == current ? "  * " : "    ") << style.full() << "\n";
    }
    return Success;
}

// Passes the command name, its one-line summary, the usage text and runStyles to
// CommandRegistration during static initialisation.
const CommandRegistration registration({
    "styles",
    "List the painting styles of the database",
    kUsage,
    runStyles,
});

}  // namespace

}  // namespace corvina
