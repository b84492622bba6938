// The database row that marks a project as open, and the name of its workspace file.
#pragma once

#include <string>

namespace sqlite3x {
class sqlite3_connection;
}

namespace osk {

class WorkSpace {
public:
    // Replaces any previous row by a new one; throws "Error creating workspace" when no row is made.
    explicit WorkSpace(sqlite3x::sqlite3_connection& connection);
    ~WorkSpace();
    WorkSpace(const WorkSpace&) = delete;
    WorkSpace& operator=(const WorkSpace&) = delete;

    int id() const { return id_; }

    static void CreateTableIfNotExists(sqlite3x::sqlite3_connection& connection);
    // True when exactly one row was deleted.
    static bool EraseAllWorkspaces(sqlite3x::sqlite3_connection& connection);
    // Whether a row survives from a session that did not close its project.
    static bool Check(sqlite3x::sqlite3_connection& connection);
    // The id of that surviving row, or -1.
    static int RecoverSessionID(sqlite3x::sqlite3_connection& connection);
    // folder + "/workspace_" + id + fileName
    static std::string Name(int id, const std::string& folder, const std::string& fileName);

private:
    sqlite3x::sqlite3_connection& connection_;
    int id_ = -1;
};

}  // namespace osk
