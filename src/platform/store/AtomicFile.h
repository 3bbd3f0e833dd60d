#pragma once
// Whole files written so that a reader only ever sees the old file or the new one: the bytes
// go to a fresh file beside it, are flushed to the disk, and the fresh file is renamed over the
// old. A failed write leaves the old file as it was and no fresh file behind.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// False with `error` set (naming the path and the cause) when the file could not be written.
bool WriteFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes,
                         std::string& error);
// The file's bytes, or nothing (error set) when it cannot be read; a missing file sets
// `missing` and leaves error empty.
std::optional<std::vector<unsigned char>> ReadWholeFile(const std::string& path, std::string& error,
                                                        bool& missing);

// Test seam: replaces the write of the bytes to the fresh file. The hook returns false to fail
// the write the way a full disk would (errno is set to ENOSPC).
using AtomicWriteHook =
    std::function<bool(const std::string& freshPath, const std::vector<unsigned char>& bytes)>;
void SetAtomicWriteHook(AtomicWriteHook hook);

}  // namespace engine
