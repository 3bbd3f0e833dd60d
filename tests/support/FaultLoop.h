#pragma once
// The I/O-error loop: a player action (and the store's close after it) is run once to count the
// file operations it makes, then
// again once for every one of them with that operation failing (once, and from then on as a
// full disk does). Each time the file must reopen, pass integrity_check and hold the whole
// action or none of it, the live store must agree with the file, and what the game said
// ("saved" or not) must match what the file holds.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"
#include "support/FaultVfs.h"

namespace storetest {

// What a store holds of an action.
enum class Held { None, Whole, Part };

struct FaultAction {
    std::string name;
    // Writes the state before the action into the open, installed store.
    std::function<void(engine::PreferenceStore&)> prepare;
    // Performs the action through the game's own code; true when the game reported it saved.
    std::function<bool()> act;
    std::function<Held(const engine::PreferenceStore&)> held;
};

struct FaultFigures {
    int writePoints = 0;             // operations of the action that were each made to fail
    int runs = 0;                    // one-shot and persistent runs
    int survived = 0;                // runs that met every check
    int perOp[FaultVfs::kOps] = {};  // write points by kind: write, sync, truncate, lock
};

inline const char* OpName(FaultVfs::Op op) {
    switch (op) {
        case FaultVfs::Op::Write: return "write";
        case FaultVfs::Op::Sync: return "sync";
        case FaultVfs::Op::Truncate: return "truncate";
        case FaultVfs::Op::Lock: return "lock";
    }
    return "?";
}

inline FaultFigures RunFaultLoop(const FaultAction& action) {
    FaultVfs& vfs = FaultVfs::Get();
    QuietLog quiet;
    FaultFigures figures;
    // One run: a fresh file, the action with `arm` applied, then every check.
    auto run = [&](const std::function<void()>& arm, const std::string& what, int counts[]) {
        TempDir dir;
        const std::string path = dir.File("prefs.db");
        bool saidSaved = false;
        Held live = Held::Part;
        {
            auto store = engine::PreferenceStore::Open(path);
            if (!store) {
                ADD_FAILURE() << action.name << ": the store did not open";
                return false;
            }
            engine::Prefs::Install(store.get());
            action.prepare(*store);
            arm();
            saidSaved = action.act();
            live = action.held(*store);
            engine::Prefs::Install(nullptr);
            // Closing folds the log into the file (sync, truncate): those fail in turn too.
            store.reset();
            for (int k = 0; k < FaultVfs::kOps; ++k) counts[k] = vfs.Count(FaultVfs::Op(k));
            vfs.Disarm();
        }
        auto reopened = engine::PreferenceStore::Open(path);
        bool ok = reopened != nullptr;
        EXPECT_TRUE(ok) << action.name << ", " << what << ": the file did not reopen";
        if (!ok) return false;
        const Held file = action.held(*reopened);
        reopened.reset();
        const std::string integrity = RawDb(path).IntegrityCheck();
        const bool moved = !dir.Matching("prefs.db.damaged-").empty();
        EXPECT_EQ(integrity, "ok") << action.name << ", " << what;
        EXPECT_FALSE(moved) << action.name << ", " << what << ": the file was taken for damaged";
        EXPECT_NE(file, Held::Part) << action.name << ", " << what << ": half the action is stored";
        EXPECT_EQ(live, file) << action.name << ", " << what
                              << ": the game's values differ from the file";
        EXPECT_EQ(saidSaved, file == Held::Whole)
            << action.name << ", " << what << ": the game said "
            << (saidSaved ? "saved" : "not saved");
        return integrity == "ok" && !moved && file != Held::Part && live == file &&
               saidSaved == (file == Held::Whole);
    };

    int baseline[FaultVfs::kOps] = {};
    const bool clean = run([&] { vfs.Disarm(); }, "no fault", baseline);
    EXPECT_TRUE(clean) << action.name << " fails without any fault";
    for (int k = 0; k < FaultVfs::kOps; ++k) {
        const auto op = FaultVfs::Op(k);
        for (int nth = 1; nth <= baseline[k]; ++nth) {
            ++figures.writePoints;
            ++figures.perOp[k];
            for (const bool persistent : {false, true}) {
                int counts[FaultVfs::kOps] = {};
                const std::string what = std::string(OpName(op)) + " " + std::to_string(nth) +
                                         (persistent ? " and after" : " only");
                ++figures.runs;
                if (run([&] { vfs.Arm(op, nth, persistent); }, what, counts)) ++figures.survived;
            }
        }
    }
    {
        int counts[FaultVfs::kOps] = {};
        ++figures.runs;
        if (run([&] { vfs.FillDisk(); }, "disk full", counts)) ++figures.survived;
    }
    return figures;
}

}  // namespace storetest
