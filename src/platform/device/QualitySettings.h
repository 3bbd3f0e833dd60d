#pragma once
// The graphics quality level: an index into a list of named levels. The renderer reads the
// level (and whether expensive changes were allowed) when it changes.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class QualitySettings {
public:
    static int GetQualityLevel();
    // A level outside the list is clamped into it, with a log line (a stored level may come
    // from an older build with more levels).
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    // "Very Low", "Low", "Medium", "High", "Very High", "Ultra"; the level starts at "High".
    static const std::vector<std::string>& names();
    // Replaces the list (an empty list is refused); the level is kept in range.
    static void SetNames(std::vector<std::string> names);
    static bool lastApplyExpensiveChanges();
    // Goes up on every change of level, so a reader can tell it missed one.
    static uint64_t changeCount();
};

}  // namespace engine
