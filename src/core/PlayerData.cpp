/*
 * Keeps the cached coin balance and its stored copy in step, with every change to the cache by an
 * add or a deduct written straight back.
 */
#include "core/PlayerData.h"

#include "core/Keys.h"
#include "core/Saturating.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"

using engine::Prefs;

void PlayerData::LoadCurrency() {
    if (Prefs::HasKey(Keys::TotalCoins)) currency = Prefs::GetInt(Keys::TotalCoins, currency);
    else ClearData();
}

void PlayerData::SaveCurrency() { Prefs::SetInt(Keys::TotalCoins, currency); }

void PlayerData::AddCurrency(int32_t amount) {
    // Reading the store first keeps a balance written elsewhere; the cached value stands in when
    // the key is missing.
    currency = Prefs::GetInt(Keys::TotalCoins, currency);
    currency = core::SaturatingAdd(currency, amount);
    SaveCurrency();
}

void PlayerData::DeductCurrency(int32_t amount) {
    // A cached balance below 1 is not reduced, but it is still saved.
    if (currency >= 1) currency = core::SaturatingSub(currency, amount);
    SaveCurrency();
}

void PlayerData::ClearData() {
    SaveCurrency();
    engine::Log::Info("Player data has been reset.");
}

void PlayerData::Unlock(std::string_view name) { Prefs::SetInt(name, 1); }
