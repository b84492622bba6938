// A small key/value store in table "settings" of its own database file.
#pragma once

#include <memory>
#include <string>

namespace sqlite3x {

class sqlite3_connection;

extern const std::string SettingsDb_Set_SQL;
extern const std::string SettingsDb_Get_SQL;

class settings_db {
public:
    settings_db();
    explicit settings_db(const std::string& file);
    ~settings_db();

    settings_db(const settings_db&) = delete;
    settings_db& operator=(const settings_db&) = delete;

    void open(const std::string& file);
    void close();
    bool is_open() const { return con_ != nullptr; }
    sqlite3_connection* db() const { return con_.get(); }

    void init();
    void clear();
    // Deletes the rows the clause selects; the clause is SQL written by the
    // program (for example "where key like 'window.%'"), never outside text.
    void clear(const std::string& where);

    // A later set of the same key replaces the row.
    void set(const std::string& key, int value);
    void set(const std::string& key, long long value);
    void set(const std::string& key, bool value);
    void set(const std::string& key, double value);
    void set(const std::string& key, const std::string& value);
    void set(const std::string& key, const char* value);

    // False on any failure, a missing key included; value is then untouched.
    bool get(const std::string& key, int& value);
    bool get(const std::string& key, long long& value);
    bool get(const std::string& key, bool& value);
    bool get(const std::string& key, double& value);
    bool get(const std::string& key, std::string& value);

private:
    sqlite3_connection& connection();
    template <typename Bind>
    void store(const std::string& key, Bind bindValue);
    template <typename Read>
    bool fetch(const std::string& key, Read readValue);

    std::unique_ptr<sqlite3_connection> con_;
};

}  // namespace sqlite3x
