#include "domain/startup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <system_error>

#include "domain/Atelier.h"
#include "image/FileReplace.h"
#include "objects/style.h"

namespace fs = std::filesystem;

namespace osk {

int launchStatus = LaunchUndetermined;
std::string workspaceFolderPath;

namespace {

constexpr unsigned kPreviewWidth = 460;
constexpr unsigned kPreviewHeight = 360;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string executableFolder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

// The user's database is about to be replaced or deleted: keep it as the backup
// first, so custom styles and brushes can be recovered. False when it could not be kept.
bool keepBackup(const std::string& database) { return copyFile(database, backupPath(database)); }

// Opens the core on the database; the database is current, so older copies only
// lack the tables that keep a style's whole brush list and palette.
std::shared_ptr<Atelier> openCore(const std::string& database) {
    {
        sqlite3x::sqlite3_connection connection(database);
        ensureStyleSideTables(connection);
    }
    return std::make_shared<Atelier>(database, kPreviewWidth, kPreviewHeight);
}

void startUp(const uint32_t* highlightColor) {
    std::string database, templateFile, temporary, folder;
    setupDbFileNames(database, templateFile, temporary, folder);
    if (!createDirectoryIfNotExists(folder)) {
        launchStatus = LaunchNoSupportFolder;
        atelierGlobal.reset();
        return;
    }

    if (fileExists(database)) {
        bool old = false;
        try {
            old = Atelier::isDataBaseOld(database);
        } catch (const std::exception&) {
            // Not a readable database: opening the core fails below and replaces it.
        }
        if (old) {
            if (keepBackup(database) && copyFile(database, temporary) && copyFile(templateFile, database)) {
                launchStatus = Atelier::migrateDB(temporary, database) ? LaunchDatabaseReady : LaunchUpgradeFailed;
                removeFile(temporary);
            } else {
                launchStatus = LaunchNoTemporaryCopy;
            }
        } else {
            launchStatus = LaunchDatabaseReady;
        }
    } else {
        launchStatus = copyFile(templateFile, database) ? LaunchDatabaseReady : LaunchTemplateCopyFailed;
    }

    std::shared_ptr<Atelier> core;
    if (launchStatus == LaunchDatabaseReady) {
        try {
            core = openCore(database);
            launchStatus = LaunchCoreReady;
        } catch (...) {
            // The template is copied over the damaged file in one step, so a failed
            // copy leaves the user's file where it was.
            if (keepBackup(database) && copyFile(templateFile, database)) {
                try {
                    core = openCore(database);
                } catch (...) {
                    launchStatus = LaunchRecoveryFailed;
                }
            } else {
                launchStatus = LaunchReplaceFailed;
            }
        }
    }
    // A failed start leaves no core behind, not even the one a reset replaced.
    atelierGlobal = core;
    if (launchStatus == LaunchCoreReady && highlightColor) atelierGlobal->setHighlightColor(*highlightColor);
}

}  // namespace

LaunchMessage launchStatusMessage(int status) {
    switch (status) {
        case LaunchNoSupportFolder:
            return {"It was impossible to create the Support Directory", "Make sure you have the correct permissions"};
        case LaunchDatabaseReady:
        case LaunchCoreReady:
            return {"", ""};
        case LaunchUpgradeFailed:
            return {"Your Corvina database is old.", "Unable to Update Corvina DataBase"};
        case LaunchNoTemporaryCopy:
            return {"Impossible to create a temporary file", "Make sure you have the correct permissions"};
        case LaunchTemplateCopyFailed:
            return {"Impossible to copy a temporary file to the support folder",
                    "Make sure you have the correct permissions"};
        case LaunchRecoveryFailed:
            return {"There was an error opening Corvina database.",
                    "It was necessary to recover the database, but it failed again"};
        case LaunchReplaceFailed:
            return {"Database update failed.", "Make sure you have the correct permissions"};
        default:
            return {"There was an undetermined error while launching Corvina",
                    "Please go to the option:\nCorvina > Reset Corvina"};
    }
}

void initAe() { startUp(nullptr); }

void initAe(uint32_t highlightColor) { startUp(&highlightColor); }

bool removeAe() {
    std::string database, templateFile, temporary, folder;
    setupDbFileNames(database, templateFile, temporary, folder);
    if (fileExists(database) && !keepBackup(database)) return false;
    // Replacing in one step: without a usable template the user's file stays.
    return copyFile(templateFile, database);
}

std::string supportFolderPath() {
    const std::string dataDir = environment("CORVINA_DATA_DIR");
    if (!dataDir.empty()) return dataDir;
    const std::string xdg = environment("XDG_DATA_HOME");
    if (!xdg.empty()) return (fs::path(xdg) / "Corvina").string();
    return (fs::path(environment("HOME")) / ".local" / "share" / "Corvina").string();
}

std::string templatePath() {
    const std::string override = environment("CORVINA_TEMPLATE");
    if (!override.empty()) return override;
    const std::string exeFolder = executableFolder();
    if (!exeFolder.empty()) {
        const fs::path installed = fs::path(exeFolder) / ".." / "share" / "corvina" / "ae.db";
        if (fileExists(installed.string())) return installed.lexically_normal().string();
    }
    return CORVINA_BUILD_TEMPLATE;
}

void setupDbFileNames(std::string& database, std::string& templateFile, std::string& temporary,
                      std::string& folder) {
    folder = supportFolderPath();
    database = (fs::path(folder) / "ae.db").string();
    temporary = (fs::path(folder) / "ae.tmp").string();
    templateFile = templatePath();
    workspaceFolderPath = folder;
}

std::string backupPath(const std::string& database) { return database + ".bak"; }

bool createDirectoryIfNotExists(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    if (fs::is_directory(path, error)) return true;
    std::cerr << "Couldn't create Corvina directory!\n";
    return false;
}

bool fileExists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool removeFile(const std::string& path) {
    std::error_code error;
    fs::remove(path, error);
    return !fileExists(path);
}

bool copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    return replaceFile(to, [&in](std::ostream& out) {
        // Streaming an empty file marks the output failed although nothing went wrong.
        if (in.peek() == std::char_traits<char>::eof()) return true;
        out << in.rdbuf();
        return static_cast<bool>(out);
    });
}

}  // namespace osk
