// The race kit's coin wallet: cache refresh rules, first-run reset, saturation, "N0" texts.
#include <gtest/gtest.h>

#include <limits>

#include "core/Keys.h"
#include "core/NumberFormat.h"
#include "core/PlayerData.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"

using engine::Prefs;

namespace {

// Checks the coin balance that PlayerData keeps both in a static field and in the preference
// store, then the number texts. Each fixture test starts with a new in-memory store and a zeroed
// field; the balance tests compare the two places, since they can differ until a load or an add
// reads the store again. The format test needs no store but changes the shared display locale and
// restores it.
class PlayerDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = engine::PreferenceStore::Open(":memory:");
        Prefs::Install(store.get());
        PlayerData::currency = 0;  // as at application start
    }
    // Runs before the store member is destroyed, so Prefs is not left holding a pointer to a dead
    // store.
    void TearDown() override { Prefs::Install(nullptr); }
    std::unique_ptr<engine::PreferenceStore> store;
};

TEST_F(PlayerDataTest, FirstRaceRewardOnAFreshInstallStartsFromTheCachedZero) {
    PlayerData::AddCurrency(500);
    EXPECT_EQ(PlayerData::currency, 500);
    EXPECT_EQ(store->GetInt(Keys::TotalCoins, -1), 500);
}

TEST_F(PlayerDataTest, LoadWithNothingStoredResetsOnlyTheBalance) {
    store->SetString(Keys::PlayerName, "Ana");
    engine::LogCapture log;
    PlayerData::LoadCurrency();
    EXPECT_TRUE(store->HasKey(Keys::TotalCoins));
    EXPECT_EQ(store->GetInt(Keys::TotalCoins, -1), 0);
    EXPECT_TRUE(log.Contains("Player data has been reset."));
    EXPECT_EQ(store->GetString(Keys::PlayerName), "Ana");
    EXPECT_EQ(store->KeyCount(), 2u);
}

TEST_F(PlayerDataTest, CacheIsRefreshedOnlyByLoadAndAdd) {
    store->SetInt(Keys::TotalCoins, 300);
    PlayerData::LoadCurrency();
    EXPECT_EQ(PlayerData::currency, 300);
    store->SetInt(Keys::TotalCoins, 1000);  // the career menu writes behind the kit's back
    // 300 - 100 = 200 replaces the 1000 in the store, so the outside write is lost.
    PlayerData::DeductCurrency(100);        // works on the stale cache
    EXPECT_EQ(PlayerData::currency, 200);
    EXPECT_EQ(store->GetInt(Keys::TotalCoins), 200);
    store->SetInt(Keys::TotalCoins, 1000);
    PlayerData::AddCurrency(5);  // refreshes first
    EXPECT_EQ(PlayerData::currency, 1005);
}

TEST_F(PlayerDataTest, DeductWithNothingLeftSubtractsNothingButStillStores) {
    PlayerData::currency = 0;
    PlayerData::DeductCurrency(50);
    EXPECT_EQ(PlayerData::currency, 0);
    // The fallback of -1 tells a stored zero from a missing key.
    EXPECT_EQ(store->GetInt(Keys::TotalCoins, -1), 0);
}

TEST_F(PlayerDataTest, SumsSaturateInsteadOfWrapping) {
    store->SetInt(Keys::TotalCoins, std::numeric_limits<int32_t>::max() - 10);
    PlayerData::AddCurrency(500);
    EXPECT_EQ(PlayerData::currency, std::numeric_limits<int32_t>::max());
    // Set directly, because a deduction does not read the store first.
    PlayerData::currency = 1;
    // min + 1 is -max, so the exact result is 1 + max, one past the limit; min itself has no
    // positive int32 counterpart.
    PlayerData::DeductCurrency(std::numeric_limits<int32_t>::min() + 1);  // huge negative price
    EXPECT_EQ(PlayerData::currency, std::numeric_limits<int32_t>::max());
}

TEST_F(PlayerDataTest, UnlockStoresOneUnderTheGivenKey) {
    PlayerData::Unlock(Keys::Unlocked("Street 9"));
    EXPECT_EQ(store->GetInt("Street 9Unlocked"), 1);
}

TEST(NumberFormatTest, N0FollowsTheLocaleAndPlainDecimalDoesNot) {
    // A copy: DisplayLocale() gives the current one, which the test changes.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const std::locale saved = core::DisplayLocale();
    core::SetDisplayLocale(core::GroupingLocale(','));
    EXPECT_EQ(core::FormatN0(1234567), "1,234,567");
    EXPECT_EQ(core::FormatN0(999), "999");
    EXPECT_EQ(core::FormatN0(-1000), "-1,000");
    core::SetDisplayLocale(core::GroupingLocale('.'));
    EXPECT_EQ(core::FormatN0(1234567), "1.234.567");
    EXPECT_EQ(core::FormatPlain(1234567), "1234567");
    // A failed EXPECT does not leave the test, so the restore is still reached.
    core::SetDisplayLocale(saved);
}

}  // namespace
