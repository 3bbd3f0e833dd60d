/*
 * Serves typed values from a map and sends each change to SQLite first, so the map takes a new
 * value only after the database accepted it. Load fills the map before a store is handed out. Open
 * write groups form a stack of frames, and each frame remembers what its keys held before, so the
 * map can follow when the database rolls back. Commit and the WriteGroup destructor both end in
 * EndGroup, which finds the frame by its serial number.
 */
#include "platform/store/PreferenceStore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "platform/runtime/Log.h"
#include "platform/store/StoreDatabase.h"

namespace engine {
namespace {

// Gives null both for a missing key and for a key of another type, so each getter needs one test
// to fall back to its default.
template <typename T, typename V>
const T* As(const V* value) {
    return value ? std::get_if<T>(value) : nullptr;
}

// Floats compare by bits, so -0.0 replaces 0.0 like any other change.
template <typename V>
bool SameValue(const V& a, const V& b) {
    // Differing types count as a change, so int 1 over float 1.0 is written; past this check
    // std::get<float>(b) cannot throw.
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

}  // namespace

// ---- PreferenceStore ----------------------------------------------------------------------

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::string& path) {
    return Load(path, StoreDatabase::Open(path));
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenReadOnly(const std::string& path) {
    return Load(path, StoreDatabase::OpenCopy(path));
}

std::unique_ptr<PreferenceStore> PreferenceStore::Load(std::string path,
                                                       std::unique_ptr<StoreDatabase> db) {
    if (!db) return nullptr;
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(std::move(path), std::move(db)));
    for (StoredRow& row : store->db_->LoadRows()) {
        store->values_.insert_or_assign(std::move(row.key), std::move(row.value));
    }
    return store;
}

PreferenceStore::PreferenceStore(std::string path, std::unique_ptr<StoreDatabase> db)
    : path_(std::move(path)), db_(std::move(db)), alive_(std::make_shared<int>(0)) {}

PreferenceStore::~PreferenceStore() {
    if (!groups_.empty()) {
        Log::Error("STORE: closing " + path_ +
                   " while a write group is still open; its writes are rolled back");
        while (!groups_.empty()) RollBackInnermost();
    }
    // This is the only owner of the token, so each outstanding WriteGroup now sees it expired and
    // leaves the dead store alone.
    alive_.reset();
    if (Prefs::Installed() == this) Prefs::Install(nullptr);
}

const PreferenceStore::Value* PreferenceStore::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int PreferenceStore::GetInt(std::string_view key, int def) const {
    const std::int32_t* v = As<std::int32_t>(Find(key));
    return v ? *v : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
    const float* v = As<float>(Find(key));
    return v ? *v : def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
    const std::string* v = As<std::string>(Find(key));
    return v ? *v : std::string(def);
}

bool PreferenceStore::Saves() const {
    // A copy keeps the path of its source file, so the path alone cannot tell that its writes stay
    // in memory.
    return path_ != ":memory:" && !db_->ReadOnly() && !db_->Copy();
}

bool PreferenceStore::ReadsWithoutSaving() const { return path_ != ":memory:" && !Saves(); }

bool PreferenceStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

bool PreferenceStore::SetInt(std::string_view key, int value) {
    return Set(key, Value(std::in_place_index<0>, value));
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    return Set(key, Value(std::in_place_index<1>, value));
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Set(key, Value(std::in_place_index<2>, value));
}

bool PreferenceStore::Set(std::string_view key, Value value) {
    GroupFrame* group = groups_.empty() ? nullptr : &groups_.back();
    if (group && group->failed) {
        Log::Error("STORE: did not save " + QuotedKey(key) +
                   ": an earlier write of its group failed, so the group will be rolled back");
        return false;
    }
    if (const float* f = std::get_if<float>(&value); f && std::isnan(*f)) {
        Log::Error("STORE: refused to save " + QuotedKey(key) + ": the value is not a number");
        if (group) group->failed = true;
        return false;
    }
    // Points into values_, so it must be read for the undo entry before the map is changed below.
    const Value* current = Find(key);
    // The stored value is already durable (or part of the open group): nothing to commit.
    if (current && SameValue(*current, value)) return true;

    if (!db_->Write(key, value)) {
        Log::Error("STORE: could not save " + QuotedKey(key) + " to " + path_ + " (" +
                   db_->LastError() + "); keeping the previous value");
        if (group) {
            // Some errors (disk full, I/O) make SQLite drop the whole transaction.
            if (group->hasSavepoint && !db_->InTransaction()) {
                AbandonAllGroups();
            } else {
                group->failed = true;
            }
        }
        return false;
    }
    if (group) {
        // Only the first write of a key in a group is recorded: with coins at 50, writing 30 and
        // then 20 keeps 50 here, and a rollback returns to 50. An empty optional means the key did
        // not exist and is to be erased.
        group->undo.try_emplace(std::string(key),
                                current ? std::optional<Value>(*current) : std::nullopt);
    }
    if (auto it = values_.find(key); it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    return true;
}

PreferenceStore::WriteGroup PreferenceStore::BeginGroup() {
    GroupFrame frame;
    // Serials are not reused, so a handle whose frame is gone cannot end a later group by mistake.
    frame.serial = nextSerial_++;
    if (!groups_.empty() && groups_.back().failed) {
        frame.failed = true;  // its outer group can only roll back; so can this one
    } else if (db_->BeginSavepoint()) {
        frame.hasSavepoint = true;
    } else {
        Log::Error("STORE: could not start a write group on " + path_ + " (" + db_->LastError() +
                   "); its writes will not be saved");
        frame.failed = true;
    }
    groups_.push_back(std::move(frame));
    return WriteGroup(this, groups_.back().serial, alive_);
}

bool PreferenceStore::EndGroup(std::uint64_t serial, bool commit) {
    const auto it = std::find_if(groups_.begin(), groups_.end(),
                                 [&](const GroupFrame& g) { return g.serial == serial; });
    if (it == groups_.end()) return false;  // already ended with an enclosing group
    while (groups_.back().serial != serial) {
        Log::Error(
            "STORE: a write group ended before a group opened inside it; the inner "
            "group's writes are rolled back");
        RollBackInnermost();
    }
    GroupFrame& group = groups_.back();
    if (commit && !group.failed) {
        // All savepoints share one name and SQLite releases the newest, so this is right only
        // while the group is the last frame. Releasing the outermost one commits the transaction.
        if (db_->ReleaseSavepoint()) {
            if (groups_.size() > 1) {
                // The outer group must still be able to undo what this one wrote.
                auto& outer = groups_[groups_.size() - 2].undo;
                // The outer group's older value wins: if it changed coins from 50 to 40 and this
                // group from 40 to 30, the entry 50 stays and 40 is dropped.
                for (auto& [key, before] : group.undo) outer.try_emplace(key, std::move(before));
            }
            groups_.pop_back();
            return true;
        }
        Log::Error("STORE: could not commit a write group to " + path_ + " (" + db_->LastError() +
                   "); its writes are rolled back");
    } else if (commit) {
        Log::Error("STORE: a write group on " + path_ +
                   " is rolled back because one of its writes failed");
    }
    RollBackInnermost();
    return false;
}

void PreferenceStore::RollBackInnermost() {
    GroupFrame& group = groups_.back();
    bool transactionLost = false;
    if (group.hasSavepoint) {
        if (!db_->InTransaction()) {
            transactionLost = true;
        } else {
            // A full rollback also ends the transaction; an inner group goes back only to its own
            // savepoint, leaving the outer group's writes in place.
            const bool ok = groups_.size() == 1 ? db_->RollbackAll() : db_->RollbackToSavepoint();
            if (!ok) {
                Log::Error("STORE: could not roll back a write group on " + path_ + " (" +
                           db_->LastError() + "); rolling back every open group");
                db_->RollbackAll();
                transactionLost = true;
            }
        }
    }
    Restore(group.undo);
    groups_.pop_back();
    // The outer groups' writes went with the same transaction, so their map values must be undone
    // too.
    if (transactionLost && !groups_.empty()) AbandonAllGroups();
}

void PreferenceStore::AbandonAllGroups() {
    Log::Error("STORE: the open write groups on " + path_ +
               " were rolled back by the database; their writes are undone");
    // Newest first, so the oldest value is put back last: an inner entry of 40 and then an outer
    // entry of 50 leave 50.
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it) {
        Restore(it->undo);
        // The frames stay on the stack for their handles to end; without the savepoint flag,
        // RollBackInnermost sends SQLite nothing for them.
        it->hasSavepoint = false;
        it->failed = true;
    }
}

void PreferenceStore::Restore(KeyMap<std::optional<Value>>& undo) {
    for (auto& [key, before] : undo) {
        if (before) {
            values_.insert_or_assign(key, std::move(*before));
        } else {
            values_.erase(key);
        }
    }
    // The values were moved out, and an abandoned group passes here again when it ends; without
    // this it would store moved-from strings.
    undo.clear();
}

// ---- WriteGroup ---------------------------------------------------------------------------

PreferenceStore::WriteGroup::WriteGroup(PreferenceStore* store, std::uint64_t serial,
                                        std::weak_ptr<void> alive)
    : store_(store), serial_(serial), alive_(std::move(alive)) {}

// Takes the store pointer away from the source, so only one handle ends the group.
PreferenceStore::WriteGroup::WriteGroup(WriteGroup&& other) noexcept
    : store_(std::exchange(other.store_, nullptr)),
      serial_(other.serial_),
      alive_(std::move(other.alive_)) {}

PreferenceStore::WriteGroup::~WriteGroup() {
    if (store_ && !alive_.expired()) store_->EndGroup(serial_, false);
}

bool PreferenceStore::WriteGroup::Commit() {
    // Clearing the pointer first makes a second Commit return false and keeps the destructor from
    // ending the group again.
    PreferenceStore* store = std::exchange(store_, nullptr);
    if (!store || alive_.expired()) return false;
    return store->EndGroup(serial_, true);
}

}  // namespace engine
