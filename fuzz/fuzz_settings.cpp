// The player's own override of the ad settings, as it arrives in the data folder.
#include "FuzzSupport.h"
#include "platform/packages/AdSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput("ads.json", data, size);
    engine::AdSettings s = engine::LoadAdSettings();
    if (!(s.interstitialSeconds >= 0.0f) || !(s.rewardedSeconds >= 0.0f)) __builtin_trap();
    return 0;
}
