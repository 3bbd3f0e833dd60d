#include "platform/store/DamagedFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/store/FileFaults.h"

namespace engine {
namespace {

// SQLite keeps a database's state in these files next to it; they belong to the damaged file.
constexpr std::array<std::string_view, 3> kSideFiles = {"-wal", "-shm", "-journal"};

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// rename() that fails with EEXIST instead of replacing the target.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (const int fault = StoreFileFault(StoreFileCall::Rename, from)) {
        errno = fault;
        return -1;
    }
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // The file system cannot refuse to replace, so check first; nothing else writes here.
    if (Exists(to)) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.c_str(), to.c_str());
}

std::string Stamp(std::time_t now) {
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool NameIsFree(const std::string& candidate) {
    if (Exists(candidate)) return false;
    for (std::string_view side : kSideFiles) {
        if (Exists(candidate + std::string(side))) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> MoveDamagedFileAside(const std::string& path, std::string& error,
                                                std::time_t now) {
    const std::string base = path + ".damaged-" + Stamp(now);
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (!NameIsFree(target)) continue;
        if (RenameNoReplace(path, target) != 0) {
            if (errno == EEXIST) continue;
            error = std::strerror(errno);
            return std::nullopt;
        }
        std::vector<std::pair<std::string, std::string>> moved = {{path, target}};
        for (std::string_view side : kSideFiles) {
            const std::string from = path + std::string(side);
            if (!Exists(from)) continue;
            const std::string to = target + std::string(side);
            if (RenameNoReplace(from, to) != 0) {
                error = "cannot move " + from + ": " + std::strerror(errno);
                // Put everything back: a stale side file next to a new database would be read
                // as part of it.
                for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
                    if (RenameNoReplace(it->second, it->first) != 0) {
                        error += "; " + it->second + " could not be moved back";
                    }
                }
                return std::nullopt;
            }
            moved.emplace_back(from, to);
        }
        return target;
    }
    error = "no free name for the moved file";
    return std::nullopt;
}

}  // namespace engine
