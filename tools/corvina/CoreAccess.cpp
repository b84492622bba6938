/*
 * Sets CORVINA_DATA_DIR when a folder is given, resets the launch status and starts the core;
 * success means osk::atelierGlobal is set, otherwise the launch status is turned into the printed
 * reason.
 */
#include "CoreAccess.h"

#include <cstdlib>
#include <ostream>

#include "domain/Atelier.h"
#include "domain/startup.h"

namespace corvina {

bool openCore(const std::string& commandName, const std::string& dataDir, Console& console) {
    if (!dataDir.empty()) setenv("CORVINA_DATA_DIR", dataDir.c_str(), 1);
    osk::launchStatus = osk::LaunchUndetermined;
    osk::initAe();
    if (osk::atelierGlobal) return true;
    const osk::LaunchMessage message = osk::launchStatusMessage(osk::launchStatus);
    console.err << "corvina " << commandName << ": cannot open the database in '" << osk::supportFolderPath()
                << "': " << message.title << " (" << message.detail << ")\n";
    return false;
}

}  // namespace corvina
