/*
 * Replaces whole files in one step and reads them back with a size limit. The writer fills and
 * flushes a ".new" file, renames it over the target, then flushes the folder; a failure up to the
 * rename removes the new file and reports the cause.
 */
#include "platform/store/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/runtime/DataFile.h"

namespace engine {
namespace {

AtomicWriteHook& Hook() {
    static AtomicWriteHook hook;
    return hook;
}

bool WriteAll(int fd, const std::vector<unsigned char>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write() may take only part: if 4 of 10 bytes go out, the next round sends the remaining
        // 6 from offset 4.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

std::string Folder(const std::string& path) {
    // "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".".
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace

void SetAtomicWriteHook(AtomicWriteHook hook) { Hook() = std::move(hook); }

bool WriteFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes,
                         std::string& error) {
    const std::string fresh = path + ".new";
    // Sits in the target's folder because rename() cannot cross file systems; O_TRUNC empties a
    // leftover from an interrupted write.
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + fresh + ": " + std::strerror(errno);
        return false;
    }
    bool ok = true;
    if (Hook()) {
        ok = Hook()(fresh, bytes);
        if (!ok) errno = ENOSPC;
    } else {
        ok = WriteAll(fd, bytes);
    }
    // The bytes must be on the disk before the rename, or a crash could leave the final name on
    // incomplete data.
    if (ok && ::fsync(fd) != 0) ok = false;
    // close() may overwrite errno, so the cause of a failed write or flush is kept first.
    const int writeErrno = errno;
    if (::close(fd) != 0 && ok) ok = false;
    if (!ok) {
        error = "cannot write " + fresh + ": " + std::strerror(writeErrno ? writeErrno : errno);
        ::unlink(fresh.c_str());
        return false;
    }
    if (std::rename(fresh.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(fresh.c_str());
        return false;
    }
    // The rename itself is on the disk once the folder is.
    const int dir = ::open(Folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a folder that cannot be opened does not change the
    // result.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

namespace {
constexpr std::size_t kMaxWholeFileBytes = 16u << 20;
}  // namespace

std::optional<std::vector<unsigned char>> ReadWholeFile(const std::string& path, std::string& error,
                                                        bool& missing) {
    missing = false;
    std::error_code ec;
    // Only a definite absence counts as missing; if the check itself fails, the read below runs
    // and reports the cause.
    if (!std::filesystem::exists(path, ec) && !ec) {
        missing = true;
        return std::nullopt;
    }
    // A regular file of bounded size only: a FIFO or device in its place must not hang or
    // flood the game.
    std::string why;
    std::optional<std::string> text = ReadDataFile(path, why, kMaxWholeFileBytes);
    if (!text) {
        error = "cannot read " + path + ": " + why;
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(text->begin(), text->end());
    return bytes;
}

}  // namespace engine
