/*
 * Keeps worked-out data in a file behind a header that ties it to the source bytes and to the
 * running program's build, and hands it back only when both still match. Writing fills the header,
 * checksums header and payload together, then moves a finished temporary file over the old one.
 * Reading settles length, magic, payload size and checksum first, each failure logged, and only
 * then compares format, build and source, where a mismatch returns nothing without a log line.
 * Both directions give up at once when the program has no build id.
 */
#include "platform/runtime/CacheFile.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime/DataFile.h"
#include "platform/runtime/Log.h"

namespace engine {
namespace {

// Eight characters with no closing zero, so sizeof is the exact count copied and compared.
constexpr char kMagic[8] = {'R', 'R', 'C', 'A', 'C', 'H', 'E', '\n'};
// Raised whenever the header's layout changes.
constexpr uint32_t kFormat = 1;
constexpr size_t kMaxBuild = 32;
// Far above any payload of ours (a checked track is some 20 KB).
constexpr size_t kMaxCacheBytes = 64u << 20;

// Written and read back as raw memory, so field order, widths and the machine's byte order are the
// file's layout.
struct Header {
    char magic[8];
    uint32_t format;
    uint32_t buildLength;
    // A shorter id is followed by zeros, as the whole array is copied, hashed and compared.
    unsigned char build[kMaxBuild];
    uint64_t sourceSize;
    uint64_t sourceHash;
    uint64_t payloadSize;
    uint64_t checksum;  // over the header with this field 0, then the payload
};
// 8 + 4 + 4 + 32 + 4 * 8 = 80. Padding bytes would have no fixed value, yet the checksum would
// take them in.
static_assert(sizeof(Header) == 80, "the header has no padding");

// Odd, so multiplying by it modulo 2^64 can be undone and two different states never merge there.
constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

// h is the starting state, which lets calls be chained. 20 bytes are taken as two 8-byte words and
// a 4-byte tail.
uint64_t Mix(uint64_t h, std::string_view bytes) {
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * kMultiplier;
        h ^= h >> 29;
    }
    // The tail holds up to seven left-over bytes, the rest zero. Adding the length keeps one zero
    // byte and two zero bytes apart, whose tails are equal.
    uint64_t tail = 0;
    if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    h = (h ^ tail ^ (uint64_t(bytes.size()) << 56)) * kMultiplier;
    return h ^ (h >> 32);
}

// The GNU build id of the running program (the linker's hash of its contents), or the empty
// string when it has none: then nothing is cached, as nothing would tell two builds apart.
struct BuildId {
    unsigned char bytes[kMaxBuild] = {};
    uint32_t length = 0;
};

// Called by dl_iterate_phdr, which stops at a nonzero answer; both returns give 1, so no later
// library's id can be picked up.
int FindBuildId(dl_phdr_info* info, size_t, void* out) {
    // The first object listed is the program itself.
    auto* id = static_cast<BuildId*>(out);
    for (int k = 0; k < info->dlpi_phnum; ++k) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[k];
        if (ph.p_type != PT_NOTE) continue;
        const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
        const unsigned char* end = at + ph.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            std::memcpy(&note, at, sizeof note);
            const unsigned char* name = at + sizeof note;
            // Name and descriptor each fill a multiple of 4 bytes: a size of 5 takes 8, a size of
            // 20 stays 20.
            const unsigned char* desc = name + ((note.n_namesz + 3) & ~3u);
            // The name's 4 bytes are "GNU" and its closing zero. An id longer than kMaxBuild is
            // passed over, as the header has no room for it.
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                std::memcmp(name, "GNU", 4) == 0 && note.n_descsz <= kMaxBuild &&
                desc + note.n_descsz <= end) {
                std::memcpy(id->bytes, desc, note.n_descsz);
                id->length = note.n_descsz;
                return 1;
            }
            at = desc + ((note.n_descsz + 3) & ~3u);
        }
    }
    return 1;
}

// Looked up on the first call and kept for the life of the process.
const BuildId& ThisBuild() {
    static const BuildId id = [] {
        BuildId found;
        dl_iterate_phdr(&FindBuildId, &found);
        return found;
    }();
    return id;
}

// Leaves the checksum 0. The writer fills it in; the reader uses the result as the header to
// compare with.
Header HeaderFor(std::string_view source, std::string_view payload) {
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    const BuildId& build = ThisBuild();
    h.buildLength = build.length;
    std::memcpy(h.build, build.bytes, kMaxBuild);
    h.sourceSize = source.size();
    h.sourceHash = CacheChecksum(source);
    h.payloadSize = payload.size();
    return h;
}

// The header comes by value, so clearing the field leaves the caller's copy alone, and reader and
// writer hash the same bytes.
uint64_t Checksum(Header h, std::string_view payload) {
    h.checksum = 0;
    return Mix(Mix(0, std::string_view(reinterpret_cast<const char*>(&h), sizeof h)), payload);
}

void Refuse(const std::string& path, const std::string& why) {
    Log::Warning("CACHE: " + path + " is damaged (" + why + "); it is built again");
}

}  // namespace

uint64_t CacheChecksum(std::string_view bytes) { return Mix(0, bytes); }

std::optional<std::string> ReadCacheFile(const std::string& path, std::string_view source) {
    if (ThisBuild().length == 0) return std::nullopt;
    struct stat st {};
    // Any other stat failure goes on to ReadDataFile, which supplies the reason for the log.
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return std::nullopt;  // not yet made
    std::string why;
    std::optional<std::string> text = ReadDataFile(path, why, kMaxCacheBytes);
    if (!text) {
        Refuse(path, "it cannot be read: " + why);
        return std::nullopt;
    }
    Header h;
    if (text->size() < sizeof h) {
        Refuse(path, "it is shorter than its header");
        return std::nullopt;
    }
    std::memcpy(&h, text->data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        Refuse(path, "it is not a cache file of this game");
        return std::nullopt;
    }
    // The size was checked above, so this subtraction cannot wrap below zero.
    if (h.payloadSize != text->size() - sizeof h) {
        Refuse(path, std::to_string(text->size() - sizeof h) +
                         " bytes follow its header, which says " + std::to_string(h.payloadSize));
        return std::nullopt;
    }
    std::string_view payload(*text);
    payload.remove_prefix(sizeof h);
    if (Checksum(h, payload) != h.checksum) {
        Refuse(path, "its checksum does not match");
        return std::nullopt;
    }
    // Whole and ours: used only if written for these very source bytes by this very build.
    const Header want = HeaderFor(source, payload);
    if (h.format != want.format || h.buildLength != want.buildLength ||
        std::memcmp(h.build, want.build, kMaxBuild) != 0 || h.sourceSize != want.sourceSize ||
        h.sourceHash != want.sourceHash)
        return std::nullopt;
    // `payload` looks into this string and is stale from here on.
    text->erase(0, sizeof h);
    return text;
}

bool WriteCacheFile(const std::string& path, std::string_view source, std::string_view payload) {
    if (ThisBuild().length == 0) return false;
    Header h = HeaderFor(source, payload);
    h.checksum = Checksum(h, payload);
    // In the target's own folder, so the rename stays on one file system; the process id keeps two
    // running games off each other's file.
    const std::string temporary = path + "." + std::to_string(::getpid()) + ".new";
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    int fd = ::open(temporary.c_str(), flags, 0600);
    if (fd < 0 && errno == ENOENT) {  // the first file: make its folders, owner-only
        // For "a/b/c" this makes "a", then "a/b"; starting at 1 skips a leading slash. Results of
        // mkdir are ignored, since a folder may exist already and a real failure shows in the
        // second open.
        for (size_t slash = path.find('/', 1); slash != std::string::npos;
             slash = path.find('/', slash + 1))
            ::mkdir(path.substr(0, slash).c_str(), 0700);
        fd = ::open(temporary.c_str(), flags, 0600);
    }
    bool ok = fd >= 0;
    std::string why = ok ? "" : std::strerror(errno);
    // write may take only part of the data, so it is repeated for the rest. After a failure, a
    // failed open included, further calls do nothing.
    auto put = [&](const void* data, size_t size) {
        const char* at = static_cast<const char*>(data);
        while (ok && size > 0) {
            const ssize_t n = ::write(fd, at, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = false;
                why = n < 0 ? std::strerror(errno) : "nothing was written";
                break;
            }
            at += n;
            size -= size_t(n);
        }
    };
    put(&h, sizeof h);
    put(payload.data(), payload.size());
    // The file is closed even after a failed write, but `why` keeps the first cause.
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) {
        if (fd >= 0) ::unlink(temporary.c_str());
        Log::Warning("CACHE: cannot write " + path + " (" + why + ")");
    }
    return ok;
}

}  // namespace engine
