#pragma once
// The SQLite side of the preference store: one connection to one file, the checks that decide
// whether an existing file can be trusted, and the few statements the store runs. Only
// PreferenceStore uses this; game code never sees SQLite.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One stored value; the alternative is the key's type.
using StoredValue = std::variant<std::int32_t, float, std::string>;

struct StoredRow {
    std::string key;
    StoredValue value;
};

// A key as it appears in log lines: quoted, with control characters escaped so that typed text
// cannot forge extra log lines.
std::string QuotedKey(std::string_view key);

// Runs SQL without results; false with `error` set when it fails.
bool Exec(sqlite3* db, const char* sql, std::string& error);

class StoreDatabase {
public:
    // Opens the file at `path` (":memory:" for a database that lives only in memory). An existing
    // file that fails the integrity or schema check is moved aside and a new one is started.
    // Returns nullptr, after logging why, when no trustworthy database can be opened.
    static std::unique_ptr<StoreDatabase> Open(const std::string& path);
    // For a run that saves nothing: the file is only read (never created, changed, moved aside
    // or given side files) and copied into memory, where writes then go. A missing file, or one
    // that cannot be read or fails the checks, gives an empty database (the reason logged).
    static std::unique_ptr<StoreDatabase> OpenCopy(const std::string& path);
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    // Every readable row. Rows that cannot be read are logged and skipped; they are copied to the
    // table prefs_set_aside before a write could replace them (or, when that copy fails, the
    // store refuses to write their keys in this run).
    std::vector<StoredRow> LoadRows();

    // Inserts or replaces one key. Outside a transaction this is its own commit.
    bool Write(std::string_view key, const StoredValue& value);

    // Write groups map onto savepoints so they can nest; the outermost release commits.
    bool BeginSavepoint();
    bool ReleaseSavepoint();
    bool RollbackToSavepoint();  // also releases it
    bool RollbackAll();
    bool InTransaction() const;

    // The reason for the last failed call, in SQLite's words.
    const std::string& LastError() const { return lastError_; }
    bool ReadOnly() const { return readOnly_; }
    // A copy in memory (OpenCopy): nothing written to it reaches the file.
    bool Copy() const { return copy_; }

private:
    explicit StoreDatabase(sqlite3* db);
    // The checked connection made into a store: version rule, schema, statements.
    static std::unique_ptr<StoreDatabase> Finish(const std::string& path, sqlite3* db, bool fresh,
                                                 int version, bool memory, bool copy);
    bool Prepare();
    bool Run(sqlite3_stmt* stmt);
    bool FileStillThere();
    void SetAside(const std::vector<std::string>& keys);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* savepoint_ = nullptr;
    sqlite3_stmt* release_ = nullptr;
    sqlite3_stmt* rollbackTo_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::string path_;
    std::string lastError_;
    bool readOnly_ = false;
    bool copy_ = false;
    int newerVersion_ = 0;           // the file's format is newer than this game's: read-only
    std::set<std::string> unsaved_;  // unreadable keys that could not be copied aside
    // Identity of the file when it was opened. SQLite in WAL mode keeps writing to a file that
    // was deleted or replaced, so every commit would be lost without a word; the store checks.
    bool checkIdentity_ = false;
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};

}  // namespace engine
