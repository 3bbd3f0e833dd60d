/*
 * Parses the career's level rows with a range for each number and keeps the result in a
 * function-local static, so loading happens on the first LevelTable call.
 */
#include "race/LevelTable.h"

#include "core/ContentFile.h"

namespace Kestrix {

namespace {
// Upper bounds handed to the parser; racers and laps start at 1, while a reward may be 0.
constexpr int kMaxRacers = 64;
constexpr int kMaxLaps = 1000;
constexpr int kMaxReward = 100000000;
}  // namespace

std::optional<std::vector<LevelRow>> ParseLevels(const std::string& text, const std::string& source,
                                                 std::string& error) {
    return core::ParseContentList<LevelRow>(text, source, "levels", kCareerLevelCount, error,
                                            [](core::ContentFields& f, LevelRow& row) {
                                                f.Text("scene", row.scene);
                                                f.Int("racers", row.racers, 1, kMaxRacers);
                                                f.Int("laps", row.laps, 1, kMaxLaps);
                                                f.Int("reward", row.reward, 0, kMaxReward);
                                            });
}

const std::vector<LevelRow>& LevelTable() {
    // Later calls return this same vector, so references to its rows stay valid until the program
    // exits.
    static const std::vector<LevelRow> table = core::LoadShippedContent<std::vector<LevelRow>>(
        "levels.json", "the career has no levels", ParseLevels);
    return table;
}

}  // namespace Kestrix
