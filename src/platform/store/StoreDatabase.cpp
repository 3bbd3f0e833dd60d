#include "platform/store/StoreDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

#include "platform/runtime/Log.h"
#include "platform/store/DamagedFile.h"
#include "platform/store/FileFaults.h"

namespace engine {
namespace {

constexpr const char* kMemoryPath = ":memory:";
// Another process holding the file (a backup tool, a second copy of the game) is waited for:
// SQLite retries the lock until this much time has passed. Writes are rare (a menu action, a
// race's end), so a rare wait is better than a reward that is not saved.
constexpr int kBusyTimeoutMs = 2000;
constexpr int kSchemaVersion = 1;
constexpr int kMaxRowWarnings = 10;

constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeString = "string";

// What an inspection of the file at the store's path concluded.
enum class Verdict {
    Usable,   // passed the checks, or is new
    Damaged,  // must be moved aside before a new file can take its place
    Failed,   // cannot be used now, but nothing says the file is bad: leave it alone
};

struct Inspection {
    Verdict verdict = Verdict::Failed;
    std::string reason;
    sqlite3* db = nullptr;  // set when usable
    bool fresh = false;     // no preference table yet: the schema must be created
    int version = 0;        // the file's user_version
};

// The store is a few pages read once at start-up and written a row at a time: the first batch
// of 20 cache pages (some 90 KB) that SQLite allocates and links up when a connection first
// reads is memory the process must fault in at every start, for nothing; pages now come one at
// a time as they are read. Set once, before SQLite's first use (later calls are refused and
// change nothing).
void ConfigureSqliteMemory() {
    static const bool done = [] {
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        return true;
    }();
    (void)done;
}

bool IsDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string ErrorText(sqlite3* db, int rc) {
    if (db) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    int PrepareResult() const { return rc_; }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return rc_ == SQLITE_OK ? sqlite3_step(stmt_) : rc_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, size_t(bytes)) : std::string();
}

// close_v2: the caller's statements may still be alive; the connection ends with the last of
// them, before the caller's scope is left and the file is moved.
Inspection Damaged(sqlite3* db, std::string reason) {
    sqlite3_close_v2(db);
    return {Verdict::Damaged, std::move(reason)};
}

Inspection Failed(sqlite3* db, std::string reason) {
    sqlite3_close_v2(db);
    return {Verdict::Failed, std::move(reason)};
}

// A step that failed: damage, or something that says nothing about the file.
Inspection FailedStep(sqlite3* db, int rc) {
    std::string reason = ErrorText(db, rc);
    // A damaged header can also claim a file format SQLite does not know.
    const bool badHeader = (rc & 0xff) == SQLITE_ERROR && reason == "unsupported file format";
    return IsDamageCode(rc) || badHeader ? Damaged(db, std::move(reason))
                                         : Failed(db, std::move(reason));
}

// Checks the preference table's shape. A file that holds no tables at all is new (a run that
// ended while creating it leaves such a file) and gets the table; anything else is not ours.
Inspection CheckSchema(sqlite3* db) {
    bool anyTable = false;
    bool hasPrefs = false;
    std::string foreign;  // a trigger or view: it could change or hide what the store writes
    {
        Statement objects(db, "SELECT type, name FROM sqlite_master");
        int rc;
        while ((rc = objects.Step()) == SQLITE_ROW) {
            const std::string type = ColumnText(objects.get(), 0);
            const std::string name = ColumnText(objects.get(), 1);
            if (type == "table") {
                anyTable = true;
                if (sqlite3_stricmp(name.c_str(), "prefs") == 0) hasPrefs = true;
            } else if ((type == "trigger" || type == "view") && foreign.empty()) {
                foreign =
                    "it holds the " + type + " " + QuotedKey(name) + ", which the game never makes";
            }
        }
        if (rc != SQLITE_DONE) return FailedStep(db, rc);
    }
    if (!foreign.empty()) return Damaged(db, foreign);
    if (!hasPrefs) {
        if (anyTable) return Damaged(db, "it holds no preference table");
        return {Verdict::Usable, {}, db, true};
    }
    static constexpr const char* kColumns[] = {"key", "type", "value"};
    Statement info(db, "PRAGMA table_info(prefs)");
    int count = 0;
    bool matches = true;
    std::string found;
    int rc;
    while ((rc = info.Step()) == SQLITE_ROW) {
        const std::string name = ColumnText(info.get(), 1);
        const bool primaryKey = sqlite3_column_int(info.get(), 5) != 0;
        found += (found.empty() ? "" : ", ") + name + (primaryKey ? " (primary key)" : "");
        if (count >= 3 || sqlite3_stricmp(name.c_str(), kColumns[count]) != 0 ||
            primaryKey != (count == 0)) {
            matches = false;
        }
        ++count;
    }
    if (rc != SQLITE_DONE) return FailedStep(db, rc);
    if (!matches || count != 3) {
        return Damaged(db, "its preference table has the columns " + found +
                               " instead of key (primary key), type, value");
    }
    Inspection usable{Verdict::Usable, {}, db, false};
    Statement version(db, "PRAGMA user_version");
    if (version.Step() == SQLITE_ROW) usable.version = sqlite3_column_int(version.get(), 0);
    return usable;
}

// A URI that opens `path` for reading only. The write-ahead log's readers need a shared-memory
// file beside the store, which a read-only folder cannot hold; a store whose log is empty (every
// cleanly closed one) holds all of its data in the main file and is opened as immutable, which
// makes no file at all. A store with a log still in it is read through the log.
std::string ReadOnlyUri(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path wal = path + "-wal";
    const bool logHoldsData = std::filesystem::file_size(wal, ec) > 0 && !ec;
    std::string uri = "file://";
    for (const unsigned char c : std::filesystem::absolute(path, ec).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c > 0x7e) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        } else {
            uri += char(c);
        }
    }
    return uri + (logHoldsData ? "?mode=ro" : "?mode=ro&immutable=1");
}

// Opens an existing or new file and decides whether it can be trusted. Nothing is written to
// the file here, so a file found damaged is moved aside exactly as it was found. `readOnly`:
// an existing file is only read, and nothing is made beside it.
Inspection Inspect(const std::string& path, bool readOnly = false) {
    struct stat st;
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return Failed(nullptr, std::strerror(errno));
    if (exists) {
        if (!S_ISREG(st.st_mode)) return Failed(nullptr, "it is not a regular file");
        const int fault = StoreFileFault(StoreFileCall::OpenForReading, path);
        const int fd = fault ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            const int err = fault ? fault : errno;
            if (err == EACCES || err == EPERM) {
                return Damaged(nullptr,
                               std::string("it cannot be read (") + std::strerror(err) + ")");
            }
            return Failed(nullptr, std::strerror(err));
        }
        // Bytes 18 and 19 name the file's write and read formats (1: rollback journal, 2: WAL).
        // SQLite opens a file with any other write format read-only without a word, so every
        // save would fail; only damage writes anything else there.
        unsigned char header[20] = {};
        const bool full = ::pread(fd, header, sizeof header, 0) == ssize_t(sizeof header);
        ::close(fd);
        if (full && std::memcmp(header, "SQLite format 3", 16) == 0 &&
            (header[18] < 1 || header[18] > 2 || header[19] < 1 || header[19] > 2)) {
            return Damaged(nullptr, "its header names file format " + std::to_string(header[18]) +
                                        "/" + std::to_string(header[19]) +
                                        ", which SQLite does not write");
        }
    }

    sqlite3* db = nullptr;
    int rc;
    if (readOnly) {
        rc = sqlite3_open_v2(ReadOnlyUri(path).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                             nullptr);
    } else {
        // A file that cannot be opened for writing is opened read-only, as SQLite itself does.
        const bool writable = StoreFileFault(StoreFileCall::OpenForWriting, path) == 0;
        const int flags = writable ? SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE)
                                   : SQLITE_OPEN_READONLY;
        rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    }
    if (rc != SQLITE_OK) return FailedStep(db, rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Closing the connection would otherwise fold the write-ahead log into a file that may be
    // damaged; it stays as found until the checks pass.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    {
        // The full check: quick_check does not compare indexes with their tables, so a row that
        // lost its index entry (a key that reads back wrong) would pass. The store is small.
        Statement check(db, "PRAGMA integrity_check(1)");
        rc = check.Step();
        if (rc != SQLITE_ROW) return FailedStep(db, rc);
        const std::string first = ColumnText(check.get(), 0);
        if (first != "ok") return Damaged(db, "the integrity check reports: " + first);
    }
    return CheckSchema(db);
}

Inspection InMemory() {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(kMemoryPath, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    return rc == SQLITE_OK ? Inspection{Verdict::Usable, {}, db, true}
                           : Failed(db, ErrorText(db, rc));
}

// The checked file's pages copied into a database in memory (SQLite's backup, which only reads
// the file); the file's connection is closed.
Inspection CopyToMemory(const Inspection& file) {
    Inspection copy = InMemory();
    if (copy.verdict != Verdict::Usable) {
        sqlite3_close_v2(file.db);
        return copy;
    }
    // A database in memory takes only its source's page size.
    int pageSize = 0;
    {
        Statement size(file.db, "PRAGMA page_size");
        if (size.Step() == SQLITE_ROW) pageSize = sqlite3_column_int(size.get(), 0);
    }
    std::string error;
    const std::string setSize = "PRAGMA page_size = " + std::to_string(pageSize);
    if (pageSize > 0) Exec(copy.db, setSize.c_str(), error);
    sqlite3_backup* backup = sqlite3_backup_init(copy.db, "main", file.db, "main");
    int rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(copy.db);
    const int finished = sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE) rc = finished;
    const std::string reason = rc == SQLITE_OK ? std::string() : ErrorText(copy.db, rc);
    sqlite3_close_v2(file.db);
    if (rc != SQLITE_OK) return Failed(copy.db, "copying it into memory failed: " + reason);
    copy.fresh = file.fresh;
    copy.version = file.version;
    return copy;
}

}  // namespace

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        error = message ? message : sqlite3_errstr(rc);
    }
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

namespace {

// The pages in the file (0 for one just made).
int PageCount(sqlite3* db) {
    Statement count(db, "PRAGMA page_count");
    return count.Step() == SQLITE_ROW ? sqlite3_column_int(count.get(), 0) : -1;
}

// Puts a checked (or new) connection into the mode every write relies on.
bool Configure(sqlite3* db, const std::string& path, bool fresh, bool memory, std::string& error) {
    if (!memory) {
        if (fresh && PageCount(db) == 0) {
            // A file just made holds nothing: the first page that the switch below writes needs
            // no rollback journal (made, synced with its folder and deleted again, for an empty
            // file). The page itself is still synced. Torn by a crash, it makes the next start
            // find the file damaged and begin afresh, which is all there was to keep.
            std::string ignored;
            Exec(db, "PRAGMA journal_mode = OFF", ignored);
        }
        Statement mode(db, "PRAGMA journal_mode = WAL");
        const int rc = mode.Step();
        const std::string result = rc == SQLITE_ROW ? ColumnText(mode.get(), 0) : std::string();
        if (result != "wal") {
            Log::Warning("STORE: could not switch " + path + " to write-ahead logging (" +
                         (rc == SQLITE_ROW ? "mode " + result : ErrorText(db, rc)) + ")");
        }
        // NORMAL: a commit is in the log before the write returns, so a killed process loses
        // nothing; only a power cut can lose the newest commits, and never corrupts the file.
        if (!Exec(db, "PRAGMA synchronous = NORMAL", error)) return false;
        // The log and its index stay beside the file between runs instead of being made at
        // every start and deleted at every close (four file creations and deletions a run).
        // Closing still folds the log into the file, with the same syncs, and then empties it:
        // a cleanly closed store holds everything in its main file, as before.
        int keep = 1;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
        if (!Exec(db, "PRAGMA journal_size_limit = 0", error)) return false;
    }
    if (fresh) {
        const std::string create =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
            "value);"
            "PRAGMA user_version = " +
            std::to_string(kSchemaVersion) + "; COMMIT;";
        if (!Exec(db, create.c_str(), error)) {
            std::string ignored;
            Exec(db, "ROLLBACK", ignored);
            return false;
        }
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return true;
}

const char* TypeName(const StoredValue& value) {
    switch (value.index()) {
        case 0: return kTypeInt;
        case 1: return kTypeFloat;
        default: return kTypeString;
    }
}

// Reads one row's value by its stored type; on failure says why.
bool ReadValue(sqlite3_stmt* stmt, const std::string& type, StoredValue& out, std::string& why) {
    const int column = sqlite3_column_type(stmt, 2);
    if (type == kTypeInt) {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        if (column != SQLITE_INTEGER) {
            why = "an integer entry without an integer value";
        } else if (v < std::numeric_limits<std::int32_t>::min() ||
                   v > std::numeric_limits<std::int32_t>::max()) {
            why = "the integer " + std::to_string(v) + " does not fit 32 bits";
        } else {
            out = std::int32_t(v);
            return true;
        }
        return false;
    }
    if (type == kTypeFloat) {
        const double v = sqlite3_column_double(stmt, 2);
        if (column != SQLITE_FLOAT && column != SQLITE_INTEGER) {
            why = "a float entry without a number";
        } else if (std::isfinite(v) && std::fabs(v) > double(FLT_MAX)) {
            why = "the number " + std::to_string(v) + " is out of float range";
        } else {
            out = float(v);
            return true;
        }
        return false;
    }
    if (type == kTypeString) {
        if (column != SQLITE_TEXT) {
            why = "a string entry without text";
            return false;
        }
        out = ColumnText(stmt, 2);
        return true;
    }
    why = "unknown type \"" + type + "\"";
    return false;
}

}  // namespace

std::string QuotedKey(std::string_view key) {
    std::string out = "\"";
    for (char c : key) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            out += hex;
        } else {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    return out + "\"";
}

std::unique_ptr<StoreDatabase> StoreDatabase::Open(const std::string& path) {
    ConfigureSqliteMemory();
    const bool memory = path == kMemoryPath;
    Inspection found;
    if (memory) {
        found = InMemory();
    } else {
        found = Inspect(path);
        if (found.verdict == Verdict::Damaged) {
            std::string error;
            const std::optional<std::string> moved = MoveDamagedFileAside(path, error);
            if (!moved) {
                Log::Error("STORE: the preference file " + path + " is damaged (" + found.reason +
                           ") and could not be moved aside (" + error +
                           "); it is left untouched and nothing will be saved");
                return nullptr;
            }
            Log::Error("STORE: the preference file " + path + " is damaged (" + found.reason +
                       "); moved it to " + *moved + " and starting from defaults");
            found = Inspect(path);
            if (found.verdict == Verdict::Damaged) found = Failed(nullptr, found.reason);
        }
    }
    if (found.verdict != Verdict::Usable) {
        Log::Error("STORE: cannot open the preference file " + path + " (" + found.reason +
                   "); nothing will be saved");
        return nullptr;
    }
    return Finish(path, found.db, found.fresh, found.version, memory, false);
}

std::unique_ptr<StoreDatabase> StoreDatabase::OpenCopy(const std::string& path) {
    ConfigureSqliteMemory();
    struct stat st;
    Inspection found;
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        found = InMemory();  // nothing stored yet: the defaults
    } else {
        found = Inspect(path, true);
        if (found.verdict == Verdict::Usable) found = CopyToMemory(found);
        if (found.verdict != Verdict::Usable) {
            // Nothing can be moved aside or repaired in a run that writes nothing.
            Log::Error("STORE: cannot read the preference file " + path + " (" + found.reason +
                       "); it is left as it is and this run starts from defaults");
            found = InMemory();
        }
    }
    if (found.verdict != Verdict::Usable) {
        Log::Error("STORE: cannot keep preferences even in memory (" + found.reason + ")");
        return nullptr;
    }
    return Finish(path, found.db, found.fresh, found.version, true, true);
}

std::unique_ptr<StoreDatabase> StoreDatabase::Finish(const std::string& path, sqlite3* db,
                                                     bool fresh, int version, bool memory,
                                                     bool copy) {
    std::unique_ptr<StoreDatabase> store(new StoreDatabase(db));
    store->path_ = path;
    store->copy_ = copy;
    store->readOnly_ = sqlite3_db_readonly(db, "main") == 1;
    if (version > kSchemaVersion && !copy) {
        // A newer game may store things this one does not understand: read what can be read,
        // change nothing. (A copy in memory is never written back.)
        store->newerVersion_ = version;
        store->readOnly_ = true;
        Log::Error("STORE: the preference file " + path +
                   " was written by a newer version of the game (format " +
                   std::to_string(version) + ", this one reads " + std::to_string(kSchemaVersion) +
                   "); it is used read-only and nothing will be saved in this run");
    }
    if (fresh && store->readOnly_) {
        Log::Error("STORE: cannot create the preference file " + path +
                   " (it is read-only); nothing will be saved");
        return nullptr;
    }
    std::string error;
    if (!Configure(db, path, fresh, memory, error) || !store->Prepare()) {
        Log::Error("STORE: cannot prepare the preference file " + path + " (" +
                   (error.empty() ? store->lastError_ : error) + "); nothing will be saved");
        return nullptr;
    }
    struct stat st;
    if (!memory && ::stat(path.c_str(), &st) == 0) {
        store->checkIdentity_ = true;
        store->device_ = st.st_dev;
        store->inode_ = st.st_ino;
    }
    if (store->readOnly_ && !store->newerVersion_) {
        Log::Error("STORE: the preference file " + path +
                   " is read-only; changes made now will not be saved");
    }
    return store;
}

StoreDatabase::StoreDatabase(sqlite3* db) : db_(db) {}

StoreDatabase::~StoreDatabase() {
    for (sqlite3_stmt* stmt : {upsert_, savepoint_, release_, rollbackTo_, rollback_}) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db_);
}

bool StoreDatabase::Prepare() {
    struct Entry {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    const Entry entries[] = {
        {&upsert_,
         "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&savepoint_, "SAVEPOINT prefs_group"},
        {&release_, "RELEASE prefs_group"},
        {&rollbackTo_, "ROLLBACK TO prefs_group"},
        {&rollback_, "ROLLBACK"},
    };
    for (const Entry& e : entries) {
        if (sqlite3_prepare_v3(db_, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.stmt, nullptr) !=
            SQLITE_OK) {
            lastError_ = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

bool StoreDatabase::Run(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) lastError_ = sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
}

std::vector<StoredRow> StoreDatabase::LoadRows() {
    std::vector<StoredRow> rows;
    std::vector<std::string> unreadable;  // text keys whose stored value cannot be read
    int rc;
    {
        Statement select(db_, "SELECT key, type, value FROM prefs");
        while ((rc = select.Step()) == SQLITE_ROW) {
            sqlite3_stmt* stmt = select.get();
            const int keyType = sqlite3_column_type(stmt, 0);  // before reading converts it
            std::string key = ColumnText(stmt, 0);
            std::string why;
            StoredValue value;
            if (keyType != SQLITE_TEXT) {
                why = "the key is not text";
            } else {
                ReadValue(stmt, ColumnText(stmt, 1), value, why);
            }
            if (why.empty()) {
                rows.push_back({std::move(key), std::move(value)});
                continue;
            }
            if (unreadable.size() < kMaxRowWarnings) {
                Log::Warning("STORE: the entry " + QuotedKey(key) + " in " + path_ +
                             " cannot be read (" + why + "); the game uses its default");
            }
            // A key that is not text can never be written over by the game; the rest are.
            if (keyType == SQLITE_TEXT) unreadable.push_back(std::move(key));
        }
    }
    if (unreadable.size() > size_t(kMaxRowWarnings)) {
        Log::Warning("STORE: " + std::to_string(unreadable.size() - kMaxRowWarnings) +
                     " more entries in " + path_ + " cannot be read");
    }
    if (rc != SQLITE_DONE) {
        Log::Error("STORE: could not read all of " + path_ + " (" + ErrorText(db_, rc) + ")");
    }
    // A copy is never written back, so nothing in the file can be replaced.
    if (!unreadable.empty() && !copy_) SetAside(unreadable);
    return rows;
}

// Copies unreadable rows to prefs_set_aside before the game writes over them (the player's
// 5000 coins stored as text are still there to recover by hand). When the copy cannot be made,
// those keys are not written at all in this run.
void StoreDatabase::SetAside(const std::vector<std::string>& keys) {
    bool ok = !readOnly_ && Exec(db_,
                                 "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS prefs_set_aside ("
                                 "key TEXT NOT NULL, type, value, found_at TEXT NOT NULL)",
                                 lastError_);
    if (ok) {
        Statement copy(db_,
                       "INSERT INTO prefs_set_aside (key, type, value, found_at) "
                       "SELECT key, type, value, datetime('now') FROM prefs AS p WHERE p.key = ?1 "
                       "AND NOT EXISTS (SELECT 1 FROM prefs_set_aside AS s WHERE s.key = p.key "
                       "AND s.type IS p.type AND s.value IS p.value)");
        for (const std::string& key : keys) {
            sqlite3_bind_text64(copy.get(), 1, key.c_str(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            const int rc = copy.Step();
            sqlite3_reset(copy.get());
            if (rc != SQLITE_DONE) {
                lastError_ = ErrorText(db_, rc);
                ok = false;
                break;
            }
        }
    }
    ok = ok && Exec(db_, "COMMIT", lastError_);
    if (ok) {
        Log::Warning("STORE: kept " + std::to_string(keys.size()) + " unreadable " +
                     (keys.size() == 1 ? "entry" : "entries") + " of " + path_ +
                     " in its table prefs_set_aside before anything replaces them");
        return;
    }
    std::string ignored;
    if (InTransaction()) Exec(db_, "ROLLBACK", ignored);
    unsaved_.insert(keys.begin(), keys.end());
    Log::Error("STORE: could not keep the unreadable entries of " + path_ + " aside (" +
               (readOnly_ ? std::string("the file is read-only") : lastError_) +
               "); they are left in the file and not written over in this run");
}

bool StoreDatabase::FileStillThere() {
    if (!checkIdentity_) return true;
    struct stat st;
    if (::stat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) {
        return true;
    }
    lastError_ = "the file was deleted or replaced while the game was running";
    return false;
}

bool StoreDatabase::Write(std::string_view key, const StoredValue& value) {
    if (newerVersion_) {
        lastError_ = "the file belongs to a newer version of the game";
        return false;
    }
    if (unsaved_.count(std::string(key))) {
        lastError_ = "its unreadable stored value could not be kept aside, so it is not replaced";
        return false;
    }
    if (!FileStillThere()) return false;
    // An empty view may carry a null pointer, which SQLite would store as NULL, not "".
    sqlite3_bind_text64(upsert_, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
    sqlite3_bind_text(upsert_, 2, TypeName(value), -1, SQLITE_STATIC);
    switch (value.index()) {
        case 0: sqlite3_bind_int(upsert_, 3, std::get<0>(value)); break;
        case 1: sqlite3_bind_double(upsert_, 3, double(std::get<1>(value))); break;
        default: {
            const std::string& text = std::get<2>(value);
            sqlite3_bind_text64(upsert_, 3, text.c_str(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
    }
    return Run(upsert_);
}

bool StoreDatabase::BeginSavepoint() { return Run(savepoint_); }
bool StoreDatabase::ReleaseSavepoint() { return FileStillThere() && Run(release_); }

bool StoreDatabase::RollbackToSavepoint() { return Run(rollbackTo_) && Run(release_); }

bool StoreDatabase::RollbackAll() { return !InTransaction() || Run(rollback_); }

bool StoreDatabase::InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

}  // namespace engine
