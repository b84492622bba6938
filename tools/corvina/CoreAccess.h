// Opening the user's database and the application core for a command.
#pragma once

#include <string>

#include "Command.h"

namespace corvina {

// Starts the core on the database in dataDir (the user's support folder when empty),
// placing it from the template on first use. When that fails, says why on
// console.err (after "corvina COMMAND: ") and returns false.
bool openCore(const std::string& commandName, const std::string& dataDir, Console& console);

}  // namespace corvina
