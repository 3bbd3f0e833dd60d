#pragma once
// What a game test starts from: a fresh in-memory preference store installed as the game's
// store, an empty wallet (PlayerData's coin cache lives for the whole run), and a fresh engine.
// The store and the wallet that were there before come back when it goes, after the engine is
// torn down (so components that write on the way out still find the store).
//
//   class GarageTest : public ::testing::Test, protected testsupport::FreshGame { ... };
//
// gives the fixture `store` and `engine` as the fixtures spelled them before. A fixture that
// also wants a data folder of its own lists TempDataFolder first, so the folder outlives the
// engine (whose components may still write there on the way out):
//
//   class MenuTest : public ::testing::Test, protected testsupport::TempDataFolder,
//                    protected testsupport::FreshGame { ... };
#include <memory>
#include <string>

#include "core/PlayerData.h"
#include "platform/runtime/Engine.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreTestSupport.h"

namespace testsupport {

// An empty temporary folder, `dir`, removed with everything in it when the fixture goes.
struct TempDataFolder {
    storetest::TempDir dir;
};

class FreshGame {
public:
    FreshGame() = default;
    // The store in a file instead (null when it cannot be opened, as the fixture checks).
    explicit FreshGame(const std::string& storePath)
        : store(engine::PreferenceStore::Open(storePath)) {}
    FreshGame(const FreshGame&) = delete;
    FreshGame& operator=(const FreshGame&) = delete;

private:
    // Installs the store and empties the wallet; gives back what was there when destroyed.
    class Installed {
    public:
        explicit Installed(engine::PreferenceStore* store)
            : previousStore_(engine::Prefs::Installed()), previousCoins_(PlayerData::currency) {
            engine::Prefs::Install(store);
            PlayerData::currency = 0;
        }
        ~Installed() {
            engine::Prefs::Install(previousStore_);
            PlayerData::currency = previousCoins_;
        }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;

    private:
        engine::PreferenceStore* previousStore_;
        decltype(PlayerData::currency) previousCoins_;
    };

public:
    // In this order: made first, torn down last.
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::Open(":memory:");

private:
    Installed installed_{store.get()};

public:
    engine::Engine engine;
};

}  // namespace testsupport
