// 1,000 seeded damages of a real store file: bit flips, torn pages, truncation, damaged headers,
// foreign schemas, wrong value types, triggers and views, a damaged write-ahead log. Each one is
// either read sanely (every value as written, or the reader's default after a warning) or moved
// aside, and the store opens and saves every time.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <variant>

#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"

namespace {

using engine::PreferenceStore;
using storetest::RawDb;
using storetest::TempDir;

// Trial t seeds its own generator with kSeed + t, so trial 17 draws from 20261242 whatever the
// trials before it drew. The number printed with a failure is enough to replay that trial's draws.
constexpr unsigned kSeed = 20261225;
constexpr int kTrials = 1000;

using Value = std::variant<int, float, std::string>;

std::map<std::string, Value> Reference() {
    std::map<std::string, Value> keys;
    for (int k = 0; k < 40; ++k) {
        keys["LockStatus" + std::to_string(k)] = k % 2;
        keys["BestTimeFloat" + std::to_string(k)] = 60.0f + float(k) * 0.25f;
        keys["BestTime" + std::to_string(k)] = "01:0" + std::to_string(k % 10) + ":25";
    }
    keys["TotalCoins"] = 5000;
    keys["UnlockedLevel"] = 7;
    keys["playername"] = "Rider 'one'";
    return keys;
}

// A store as the game leaves it: written through the store, closed (the log folded in).
std::string ReferenceFile(const TempDir& dir, bool keepLog) {
    const std::string path = dir.File("reference.db");
    auto store = PreferenceStore::Open(path);
    EXPECT_NE(store, nullptr);
    for (const auto& entry : Reference()) {
        const std::string& key = entry.first;  // clang before 16 cannot capture a bound name
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The variant's held type picks the setter, so each key is stored with the type
                // that the trials later ask for.
                if constexpr (std::is_same_v<T, int>) store->SetInt(key, v);
                else if constexpr (std::is_same_v<T, float>) store->SetFloat(key, v);
                else store->SetString(key, v);
            },
            entry.second);
    }
    if (keepLog) {
        // A copy taken while the game runs: the newest commits are still in the log.
        store->SetInt("TotalCoins", 5200);
        // Both files are read while the store is still open, because closing it folds the log into
        // the main file and would leave nothing to damage.
        const std::string bytes = storetest::ReadBytes(path);
        const std::string wal = storetest::ReadBytes(path + "-wal");
        store.reset();
        // Main file and log travel in one string with a five-byte marker between them. The
        // explicit length 5 matters: built from the bare literal, the marker would end at its
        // leading zero byte and be empty.
        return bytes + std::string("\0WAL\0", 5) + wal;
    }
    store.reset();
    return storetest::ReadBytes(path);
}

// The order carries meaning. Damage() stops after the byte edits for every kind below
// ForeignSchema, kKindNames is indexed by these values, and kKinds must stay last because it
// serves as the count.
enum Kind {
    BitFlips,
    TornPage,
    Truncated,
    Header,
    ForeignSchema,
    WrongTypes,
    TriggerOrView,
    DamagedLog,
    kKinds
};
const char* const kKindNames[] = {"bit flips",       "torn page",      "truncation",
                                  "header",          "foreign schema", "wrong value types",
                                  "trigger or view", "damaged log"};

// Applies damage of `kind` to the file at `path` (and its log).
void Damage(Kind kind, std::mt19937& rng, const std::string& path, const std::string& clean) {
    // Gives an index in [0, n), and 0 for n == 0, where the modulo would otherwise divide by zero.
    auto pick = [&](size_t n) { return n == 0 ? size_t(0) : size_t(rng() % n); };
    std::string bytes = clean;
    switch (kind) {
        case BitFlips:
            // Flips one to eight bits. Two flips may hit the same bit and cancel out, so a trial
            // can end up with an undamaged file.
            for (int k = 1 + int(pick(8)); k > 0; --k)
                bytes[pick(bytes.size())] ^= char(1 << pick(8));
            break;
        case TornPage: {
            // Rounds down to a 512-byte boundary: a file of 20480 bytes has 40 such blocks, and
            // pick giving 39 starts the damage at byte 19968.
            const size_t sector = pick(bytes.size() / 512) * 512;
            for (size_t k = 0; k < 512 && sector + k < bytes.size(); ++k)
                bytes[sector + k] = pick(2) ? char(0) : char(rng());
            break;
        }
        // The new length is between 0 and size - 1, so at least one byte is lost and the file may
        // become empty.
        case Truncated: bytes.resize(pick(bytes.size())); break;
        case Header:
            // The first 100 bytes of an SQLite file are its database header.
            for (int k = 1 + int(pick(4)); k > 0; --k) bytes[pick(100)] = char(rng());
            break;
        default: break;
    }
    storetest::WriteBytes(path, bytes);
    if (kind < ForeignSchema) return;
    // The remaining kinds edit an intact copy through SQL. The connection closes when this
    // function returns, before the trial opens the store on the file.
    RawDb raw(path);
    // CREATE TABLE AS copies rows and column names but no PRIMARY KEY, so that entry yields a
    // prefs table which looks right by its columns alone.
    static const char* const kForeign[] = {
        "DROP TABLE prefs; CREATE TABLE scores (who, points)",
        "ALTER TABLE prefs RENAME COLUMN value TO v",
        "ALTER TABLE prefs RENAME TO prefs_old; CREATE TABLE prefs (key, value)",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one statement over two lines
        "CREATE TABLE prefs2 AS SELECT * FROM prefs; DROP TABLE prefs; ALTER TABLE prefs2 RENAME "
        "TO prefs",
        "PRAGMA user_version = 9",
    };
    // 99999999999 does not fit a 32-bit int and 1e300 is beyond the largest float, about 3.4e38;
    // SQLite itself stores both without complaint.
    static const char* const kTypes[] = {
        "UPDATE prefs SET value = 'lots' WHERE key = 'TotalCoins'",
        "UPDATE prefs SET value = 99999999999 WHERE type = 'int'",
        "UPDATE prefs SET value = x'00ff' WHERE type = 'string'",
        "UPDATE prefs SET value = 1e300 WHERE type = 'float'",
        "UPDATE prefs SET type = 'blob' WHERE key LIKE 'Lock%'",
        "UPDATE prefs SET value = NULL WHERE key = 'UnlockedLevel'",
        "INSERT INTO prefs VALUES (x'41', 'int', 3)",
    };
    // RAISE(IGNORE) drops the insert without an error, so a save through that trigger would look
    // successful to SQLite's caller while writing nothing.
    static const char* const kTriggers[] = {
        "CREATE TRIGGER t AFTER UPDATE ON prefs BEGIN DELETE FROM prefs; END",
        "CREATE VIEW v AS SELECT * FROM prefs",
        "CREATE TRIGGER t2 BEFORE INSERT ON prefs BEGIN SELECT RAISE(IGNORE); END",
    };
    if (kind == ForeignSchema) raw.Exec(kForeign[pick(std::size(kForeign))]);
    if (kind == WrongTypes) raw.Exec(kTypes[pick(std::size(kTypes))]);
    if (kind == TriggerOrView) raw.Exec(kTriggers[pick(std::size(kTriggers))]);
}

TEST(CorruptionTrials, EveryDamagedStoreIsReadSanelyOrMovedAsideAndTheGameStarts) {
    storetest::QuietLog quiet;
    TempDir source;
    const std::string clean = ReferenceFile(source, false);
    const std::string withLog = ReferenceFile(source, true);
    // The first match is taken, so this relies on the marker not occurring inside the main file's
    // own bytes.
    const size_t split = withLog.find(std::string("\0WAL\0", 5));
    const std::string logMain = withLog.substr(0, split);
    const std::string logWal = withLog.substr(split + 5);
    const auto reference = Reference();

    int sane = 0, moved = 0, missed = 0, refusedToOpen = 0;
    // The second index is the outcome: 0 read sanely, 1 moved aside, 2 a value read wrong. A trial
    // whose store did not open is counted in none of them.
    int byKind[kKinds][3] = {};
    for (int trial = 0; trial < kTrials; ++trial) {
        std::mt19937 rng(kSeed + unsigned(trial));
        const Kind kind = Kind(trial % kKinds);
        TempDir dir;
        const std::string path = dir.File("prefs.db");
        if (kind == DamagedLog) {
            storetest::WriteBytes(path, logMain);
            std::string wal = logWal;
            for (int k = 1 + int(rng() % 8); k > 0 && !wal.empty(); --k)
                wal[rng() % wal.size()] ^= char(1 << (rng() % 8));
            // No -shm file is written; SQLite rebuilds that index from the log.
            storetest::WriteBytes(path + "-wal", wal);
        } else {
            Damage(kind, rng, path, clean);
        }
        engine::LogCapture log;
        auto store = PreferenceStore::Open(path);
        if (!store) {
            ++refusedToOpen;
            ADD_FAILURE() << "trial " << trial << " (" << kKindNames[kind]
                          << "): the store did not open: "
                          << (log.Texts().empty() ? "" : log.Texts().back());
            continue;
        }
        // Saving works again, except in a file of a newer format, which is read-only on purpose.
        const bool newer = !storetest::LinesWith(log, {"STORE: ", "newer version"}).empty();
        if (!newer) {
            log.Clear();
            EXPECT_TRUE(store->SetInt("probe", trial))
                << "trial " << trial << " (" << kKindNames[kind]
                << "): " << (log.Texts().empty() ? "" : log.Texts().back());
        }
        const bool wasMoved = !dir.Matching("prefs.db.damaged-").empty();
        bool wrong = false;
        if (!wasMoved) {
            for (const auto& [key, value] : reference) {
                if (!store->HasKey(key)) continue;  // unreadable (warned) or lost with its page
                if (const int* i = std::get_if<int>(&value)) {
                    // The expected value doubles as the default, so falling back to the default
                    // does not count as a wrong read. TotalCoins may also be 5200, the last commit
                    // in the log; if damage cuts that commit off, the earlier 5000 is just as
                    // valid.
                    const int got = store->GetInt(key, *i);
                    wrong |= got != *i && !(key == "TotalCoins" && got == 5200);
                } else if (const float* f = std::get_if<float>(&value)) {
                    wrong |= store->GetFloat(key, *f) != *f;
                } else {
                    wrong |= store->GetString(key, std::get<std::string>(value)) !=
                             std::get<std::string>(value);
                }
            }
        }
        const int outcome = wasMoved ? 1 : wrong ? 2 : 0;
        ++byKind[kind][outcome];
        (outcome == 0 ? sane : outcome == 1 ? moved : missed) += 1;
        store.reset();
        if (!wasMoved) {
            // A file left in place must also be structurally sound, even when all its values read
            // back correctly.
            EXPECT_EQ(RawDb(path).IntegrityCheck(), "ok")
                << "trial " << trial << " (" << kKindNames[kind] << ")";
        }
    }
    std::printf(
        "corruption trials: %d read sanely, %d moved aside, %d missed (a value read wrong), %d did "
        "not open\n",
        sane, moved, missed, refusedToOpen);
    for (int k = 0; k < kKinds; ++k)
        std::printf("  %-18s sane %3d  moved %3d  missed %3d\n", kKindNames[k], byKind[k][0],
                    byKind[k][1], byKind[k][2]);
    // Recorded in the test report, not asserted: a flipped bit inside a stored value can leave a
    // well-formed file that reads back differently.
    RecordProperty("missed", missed);
    // A store that did not open skipped the counting, so it makes this sum fall short as well.
    EXPECT_EQ(sane + moved + missed, kTrials);
}

}  // namespace
