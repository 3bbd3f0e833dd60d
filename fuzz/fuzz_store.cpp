// A preference file as it may be found in the data folder: opened, read, written, reopened.
#include <sys/stat.h>

#include <filesystem>

#include "FuzzSupport.h"
#include "platform/store/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    const std::string dir = fuzz::DataFolder() + "/store";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const std::string path = dir + "/preferences.sqlite";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    {
        auto store = engine::PreferenceStore::Open(path);
        if (!store) __builtin_trap();  // a damaged file is moved aside, never a dead end
        (void)store->GetInt("TotalCoins");
        (void)store->GetString("playername");
        store->SetInt("TotalCoins", 200);
    }
    auto again = engine::PreferenceStore::Open(path);
    if (!again) __builtin_trap();
    return 0;
}
