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

// The assets beside an installed binary (<prefix>/share/redline-riders/assets), else the source
// tree's. Looked up once: the binary and its prefix do not move while it runs, and every asset
// read asked again (three system calls a file).
const std::string& BuiltInAssetDir() {
    static const std::string dir = [] {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            const auto installed =
                exe.parent_path().parent_path() / "share" / "redline-riders" / "assets";
            if (std::filesystem::is_directory(installed, ec)) return installed.string();
        }
        return std::string(REDLINE_ASSET_DIR);
    }();
    return dir;
}
}  // namespace

std::string Paths::AssetDir() {
    if (!AssetOverride().empty()) return AssetOverride();
    if (const char* env = std::getenv("REDLINE_ASSETS"); env && *env) return env;
    return BuiltInAssetDir();
}

std::string Paths::AssetPath(const std::string& relative) { return AssetDir() + "/" + relative; }
void Paths::SetAssetDir(std::string dir) { AssetOverride() = std::move(dir); }
const std::string& Paths::DataDir() { return DataDirValue(); }
void Paths::SetDataDir(std::string dir) { DataDirValue() = std::move(dir); }
std::string Paths::DataPath(const std::string& name) { return DataDirValue() + "/" + name; }

}  // namespace engine
