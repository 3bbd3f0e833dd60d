#pragma once
// The race kit's coin wallet: a cached copy of the stored balance "TotalCoins". The cache is
// refreshed from the store only by LoadCurrency and at the start of AddCurrency; the other
// operations work on the cached value.
#include <cstdint>
#include <string_view>

class PlayerData {
public:
    // 0 when the application starts; kept across scene loads for the whole run.
    static inline int32_t currency = 0;

    static void LoadCurrency();
    static void SaveCurrency();
    static void AddCurrency(int32_t amount);
    static void DeductCurrency(int32_t amount);
    // First-run reset of the wallet.
    static void ClearData();
    static void Unlock(std::string_view name);
};
