#include "app/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace app {
namespace {

FolderProbe& InstalledProbe() {
    static FolderProbe probe;
    return probe;
}

bool CanCreateFile(const std::string& folder) {
    const std::string probe = folder + "/.redline-write-check";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST;  // a probe left by a killed run: the folder took it
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace

FolderProbe SetFolderProbe(FolderProbe probe) {
    FolderProbe previous = std::move(InstalledProbe());
    InstalledProbe() = std::move(probe);
    return previous;
}

std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/redline-riders";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/redline-riders";
}

DataFolderState PrepareDataFolder(const std::string& path) {
    namespace fs = std::filesystem;
    DataFolderState state;
    std::error_code ec;
    const fs::path p(path);
    if (!fs::exists(p, ec)) {
        // Parents the user does not have yet are made owner-only as well (as XDG asks).
        fs::path partial;
        for (const auto& part : p) {
            partial /= part;
            if (partial.empty() || fs::exists(partial, ec)) continue;
            if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
                state.error =
                    "cannot create data folder " + partial.string() + ": " + std::strerror(errno);
                return state;
            }
        }
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        state.error = "data folder " + path + " is not a folder";
        return state;
    }
    state.readOnly = InstalledProbe() ? !InstalledProbe()(path) : !CanCreateFile(path);
    if ((st.st_mode & S_IWOTH) && !state.readOnly)
        state.warning =
            "data folder " + path +
            " can be written by other users; they can change or delete the progress kept there";
    return state;
}

std::jthread KeepPreviousLog(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(path, ec)) return {};  // a first run has nothing to keep
    const std::string kept = path + ".1", displaced = path + ".2";
    // The log before last steps aside under a free name first, so that the move below replaces
    // nothing: replacing a file deletes it then and there.
    bool aside = false;
    if (fs::exists(kept, ec)) {
        fs::rename(kept, displaced, ec);
        aside = !ec;
    }
    fs::rename(path, kept, ec);
    if (!aside) return {};
    auto remove = [displaced] {
        std::error_code e;
        fs::remove(displaced, e);
    };
    try {
        return std::jthread(remove);
    } catch (const std::system_error&) {  // no thread to be had: delete it now
        remove();
        return {};
    }
}

}  // namespace app
