#include "app/DataFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace app {

std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/redline-riders";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/redline-riders";
}

std::optional<std::string> PrepareDataFolder(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(path);
    if (!fs::exists(p, ec)) {
        // Parents the user does not have yet are made owner-only as well (as XDG asks).
        fs::path partial;
        for (const auto& part : p) {
            partial /= part;
            if (partial.empty() || fs::exists(partial, ec)) continue;
            if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
                return "cannot create data folder " + partial.string() + ": " + std::strerror(errno);
        }
    }
    if (!fs::is_directory(p, ec)) return "data folder " + path + " is not a folder";
    if (::chmod(path.c_str(), 0700) != 0)
        return "cannot make data folder " + path + " private: " + std::strerror(errno);
    return std::nullopt;
}

void KeepPreviousLog(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;  // a first run has nothing to keep
    std::filesystem::rename(path, path + ".1", ec);
}

}  // namespace app
