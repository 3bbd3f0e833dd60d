#pragma once
// Files of data worked out from a source file (a track checked and read into its record, ...),
// kept in the data folder so the next run can skip that work. Each is keyed by the source's
// bytes and by the build that wrote it, and carries a checksum over all of it: a file that is
// damaged, truncated or not one of ours is said so in one log line and never used; one written
// for other source bytes or by another build is simply not used. Either way the caller works the
// data out again and writes the file anew.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The payload of the cache file at `path` if it was written for exactly these source bytes by
// this build; otherwise nothing (logged when the file is damaged, truncated or foreign).
std::optional<std::string> ReadCacheFile(const std::string& path, std::string_view source);

// Writes the payload for these source bytes, whole or not at all (a file beside it renamed into
// place), creating the folder when missing. False, logged, when it cannot be written.
bool WriteCacheFile(const std::string& path, std::string_view source, std::string_view payload);

// The file's 64-bit checksum: every byte counts, and a change within one 8-byte word always
// changes it.
uint64_t CacheChecksum(std::string_view bytes);

}  // namespace engine
