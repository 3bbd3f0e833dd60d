#pragma once
// The career's level table, read from assets/config/levels.json: per level the race scene, the
// racers (player included), the laps and the first-place coins. A file that cannot be used is
// refused whole with one "CONTENT: " error line naming the file and the problem; the career
// then has no levels (no level loads, the map shows none) and stored progress is untouched.
#include <optional>
#include <string>
#include <vector>

namespace Kestrix {

inline constexpr int kCareerLevelCount = 30;

struct LevelRow {
    int32_t racers = 0;
    int32_t laps = 0;
    int32_t reward = 0;
    std::string scene;
};

// Levels 0..29, read once per run (empty when the file was refused).
const std::vector<LevelRow>& LevelTable();

// The parser of the file's text; on a problem it returns nothing and sets `error` (naming
// `source`).
std::optional<std::vector<LevelRow>> ParseLevels(const std::string& json, const std::string& source,
                                                 std::string& error);

}  // namespace Kestrix
