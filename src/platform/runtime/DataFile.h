#pragma once
// Reading the files the game loads (tracks, content tables, settings, scripts, the player's own
// override files) without letting a bad one crash or stall the game: only regular files, never
// more than a fixed number of bytes, and JSON no deeper than any real file of ours needs.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// JSON nesting allowed in any data file: the deepest real file nests 4 levels; a hostile file
// nesting thousands would otherwise exhaust the stack wherever the tree is copied or walked.
constexpr int kMaxJsonDepth = 32;
// The default size cap: the largest shipped data file is a few kilobytes.
constexpr std::size_t kMaxDataFileBytes = 1 << 20;

// The whole file, or nothing with `error` saying why ("it is not a regular file", "it is
// larger than N bytes", the system's reason). Never blocks on a FIFO or device and never reads
// more than `maxBytes` (+1 to notice the excess).
std::optional<std::string> ReadDataFile(const std::string& path, std::string& error,
                                        std::size_t maxBytes = kMaxDataFileBytes);

// Parses JSON, refusing it as soon as arrays and objects nest deeper than kMaxJsonDepth (so no
// deeper tree is ever built); comments are allowed when `comments`. On failure returns nothing
// and sets `error` (never throws).
std::optional<nlohmann::json> ParseJson(std::string_view text, bool comments, std::string& error);

}  // namespace engine
