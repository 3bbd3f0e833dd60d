#pragma once
// Keeping a preference file we cannot trust: it is renamed, never overwritten or deleted, so the
// player's progress can still be recovered by hand.
#include <ctime>
#include <optional>
#include <string>

namespace engine {

// Moves `path` and its SQLite side files (-wal, -shm, -journal) to `<path>.damaged-<local time>`,
// adding "-2", "-3", ... when that name is taken; an earlier moved file is never replaced.
// Returns the new path of the main file, or nullopt (with `error` set) when it could not be
// moved; then nothing is left half-moved that SQLite could mistake for part of a new database.
std::optional<std::string> MoveDamagedFileAside(const std::string& path, std::string& error,
                                                std::time_t now = std::time(nullptr));

}  // namespace engine
