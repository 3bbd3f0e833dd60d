#include "platform/runtime/Paths.h"

#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {
std::string& AssetOverride() {
    static std::string dir;
    return dir;
}
std::string& DataDirValue() {
    static std::string dir = ".";
    return dir;
}
}  // namespace

std::string Paths::AssetDir() {
    if (!AssetOverride().empty()) return AssetOverride();
    if (const char* env = std::getenv("REDLINE_ASSETS"); env && *env) return env;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed =
            exe.parent_path().parent_path() / "share" / "redline-riders" / "assets";
        if (std::filesystem::is_directory(installed, ec)) return installed.string();
    }
    return REDLINE_ASSET_DIR;
}

std::string Paths::AssetPath(const std::string& relative) { return AssetDir() + "/" + relative; }
void Paths::SetAssetDir(std::string dir) { AssetOverride() = std::move(dir); }
const std::string& Paths::DataDir() { return DataDirValue(); }
void Paths::SetDataDir(std::string dir) { DataDirValue() = std::move(dir); }
std::string Paths::DataPath(const std::string& name) { return DataDirValue() + "/" + name; }

}  // namespace engine
