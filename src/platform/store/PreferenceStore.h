#pragma once
// The preference store: everything the game remembers between runs, as typed key-value pairs.
//
// - Backing: one SQLite file (write-ahead log, synchronous=NORMAL), one table
//   prefs(key TEXT PRIMARY KEY, type TEXT, value), one connection. Keys and values are always
//   bound parameters, so a key is only ever a key, whatever text it was built from.
// - Write-through: a Set returns after its value is committed (each Set is its own transaction
//   unless a WriteGroup is open), so a killed process loses nothing it was told was saved.
//   A failed write logs an error, keeps the previous value and returns false.
// - Reads come from an in-memory copy and never touch SQLite.
// - A key holds one type. Reading it as another type gives the reader's default; writing it as
//   another type replaces its type. Defaults are the reader's and are never stored.
// - Floats are stored as REAL from the float itself and read back bit for bit. NaN is refused
//   (SQLite would store it as NULL and the key would silently vanish on the next start).
// - A file that fails the integrity or schema check on opening (damaged, truncated, not a
//   database, unreadable, someone else's tables, a trigger or view) is moved aside to
//   <path>.damaged-<time> with its side files, one error naming both paths is logged, and the
//   store starts empty in a new file. The check is SQLite's full integrity_check (it also finds
//   index entries that do not match their rows). A file of a newer format (user_version above
//   ours) is read but never written.
// - Single entries that cannot be read (another stored type, out of range) read as the
//   reader's default with a warning; their rows are copied to the table prefs_set_aside before
//   a write could replace them (if that copy fails, those keys are not written in this run).
// - Another process holding the file is waited for up to two seconds before a write fails.
//
// Single-threaded: like all game logic it is used from the main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class StoreDatabase;

class PreferenceStore {
public:
    // Groups several writes so they commit together (a purchase: coins spent and item owned).
    // While a group is open, every write on its store belongs to it; its writes are visible to
    // reads at once. Commit() makes them durable in one transaction; a group destroyed without
    // Commit() rolls back the file and the in-memory values. Groups nest; an inner group's
    // writes become durable only with the outermost commit. A failed write inside a group fails
    // the whole group: Commit() then rolls it back and returns false, so a purchase never ends
    // half-done. A group must not outlive its store (if it does, it does nothing).
    class WriteGroup {
    public:
        WriteGroup(WriteGroup&& other) noexcept;
        WriteGroup& operator=(WriteGroup&&) = delete;
        WriteGroup(const WriteGroup&) = delete;
        WriteGroup& operator=(const WriteGroup&) = delete;
        ~WriteGroup();

        // True when every write of the group is committed (or part of an open outer group);
        // false when the group was rolled back instead (the reason is logged) or already ended.
        bool Commit();

    private:
        friend class PreferenceStore;
        friend class Prefs;
        WriteGroup(PreferenceStore* store, std::uint64_t serial, std::weak_ptr<void> alive);
        PreferenceStore* store_ = nullptr;
        std::uint64_t serial_ = 0;
        std::weak_ptr<void> alive_;
    };

    // Opens (creating if needed) the SQLite file; ":memory:" gives a store that lives only in
    // memory. Returns nullptr, with the reason logged, only when no database can be used at the
    // path (the directory is missing, a damaged file cannot be moved aside, ...); the file is then
    // left as it was.
    static std::unique_ptr<PreferenceStore> Open(const std::string& path);
    // The progress in the file at `path` for a run that saves nothing (a read-only data folder):
    // the file is opened read-only and copied into memory; it is never created, changed or moved
    // aside. Writes change the copy only (Saves() is false). A missing file or one that cannot be
    // used gives an empty store, with the reason logged.
    static std::unique_ptr<PreferenceStore> OpenReadOnly(const std::string& path);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;
    bool HasKey(std::string_view key) const;

    // False: the write failed, the previous value is kept and the error is logged.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    WriteGroup BeginGroup();

    std::size_t KeyCount() const { return values_.size(); }
    // False for a store that keeps nothing past the run: one in memory (the stand-in when the
    // file could not be opened), a read-only copy of a file, or a file opened read-only. Writes to
    // it may "succeed" in memory; whatever shows them must not call them saved.
    bool Saves() const;
    // The values were read from a file that this run does not write to (a read-only copy, a
    // read-only file): what the file holds is known, and nothing of this run reaches it.
    bool ReadsWithoutSaving() const;
    const std::string& Path() const { return path_; }

private:
    using Value = std::variant<std::int32_t, float, std::string>;

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    template <typename T>
    using KeyMap = std::unordered_map<std::string, T, KeyHash, std::equal_to<>>;

    struct GroupFrame {
        std::uint64_t serial = 0;
        bool hasSavepoint = false;          // the SQL side of the group is still open
        bool failed = false;                // a write failed: the group can only roll back
        KeyMap<std::optional<Value>> undo;  // each key's value before the group first wrote it
    };

    PreferenceStore(std::string path, std::unique_ptr<StoreDatabase> db);
    static std::unique_ptr<PreferenceStore> Load(std::string path,
                                                 std::unique_ptr<StoreDatabase> db);
    const Value* Find(std::string_view key) const;
    bool Set(std::string_view key, Value value);
    bool EndGroup(std::uint64_t serial, bool commit);
    void RollBackInnermost();
    void AbandonAllGroups();
    void Restore(KeyMap<std::optional<Value>>& undo);

    std::string path_;
    std::unique_ptr<StoreDatabase> db_;
    KeyMap<Value> values_;
    std::vector<GroupFrame> groups_;
    std::uint64_t nextSerial_ = 1;
    std::shared_ptr<void> alive_;
};

// The store game code calls, like a global preferences service. The app (or a test) installs
// the store it opened; a store uninstalls itself when destroyed. With nothing installed an
// in-memory store stands in, so game code never crashes, and a warning says nothing is saved.
class Prefs {
public:
    static void Install(PreferenceStore* store);  // nullptr uninstalls
    static PreferenceStore* Installed();

    static int GetInt(std::string_view key, int def = 0);
    static float GetFloat(std::string_view key, float def = 0.0f);
    static std::string GetString(std::string_view key, std::string_view def = "");
    static bool HasKey(std::string_view key);
    // Whether what is written now outlives the run (see PreferenceStore::Saves).
    static bool Saves();
    static bool ReadsWithoutSaving();  // see PreferenceStore::ReadsWithoutSaving
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);
    static PreferenceStore::WriteGroup BeginGroup();

private:
    static PreferenceStore* Current();  // null only if not even a memory store can be made
};

}  // namespace engine
