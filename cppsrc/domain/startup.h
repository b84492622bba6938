// Start-up: places the user's database in the support folder (copied from the
// template that ships with the program), checks its version, replaces it when it
// is missing, old or unusable, and creates the application core on it. The
// outcome is the launch status the shell reports.
#pragma once

#include <cstdint>
#include <string>

namespace osk {

// Outcomes of start-up; the shell turns each into its message.
enum LaunchStatus {
    LaunchUndetermined = 0,
    LaunchNoSupportFolder = 1,
    LaunchDatabaseReady = 2,
    LaunchUpgradeFailed = 3,
    LaunchNoTemporaryCopy = 4,
    LaunchTemplateCopyFailed = 5,
    LaunchRecoveryFailed = 6,
    LaunchReplaceFailed = 7,
    LaunchCoreReady = 8,
};

// The message of a launch status, as title and detail; both empty for the
// statuses that need no message (2 and 8).
struct LaunchMessage {
    const char* title;
    const char* detail;
};
LaunchMessage launchStatusMessage(int status);

extern int launchStatus;
// The support folder; project workspaces are written there too.
extern std::string workspaceFolderPath;

// Creates the core in atelierGlobal and sets launchStatus; never throws. The
// highlight colour is the one the desktop chose for selections; without a
// desktop the core keeps its own.
void initAe();
void initAe(uint32_t highlightColor);
// Replaces the database by the template (the old one is kept as the backup).
bool removeAe();

// The support folder: $CORVINA_DATA_DIR, else $XDG_DATA_HOME/Corvina, else
// ~/.local/share/Corvina.
std::string supportFolderPath();
// The template: $CORVINA_TEMPLATE, else share/corvina/ae.db installed beside the
// program, else the one the build generated.
std::string templatePath();
// The four paths start-up works with; also stores the folder in workspaceFolderPath.
void setupDbFileNames(std::string& database, std::string& templateFile, std::string& temporary,
                      std::string& folder);
// Where the previous database is kept before start-up replaces or overwrites it.
std::string backupPath(const std::string& database);

bool createDirectoryIfNotExists(const std::string& path);
bool fileExists(const std::string& path);
bool removeFile(const std::string& path);
// Replaces `to` by a copy of `from`. The copy is written beside `to` under another
// name and renamed into place, so `to` is never left half-written.
bool copyFile(const std::string& from, const std::string& to);

}  // namespace osk
