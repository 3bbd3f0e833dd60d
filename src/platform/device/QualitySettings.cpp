/*
 * Holds the current quality level and the list of level names in one static state. Both setters
 * keep the level a valid index into a list that is never empty, and count a change only when the
 * index really moves. Readers poll the level and the counter; nobody is called back.
 */
#include "platform/device/QualitySettings.h"

#include <algorithm>

#include "platform/runtime/Log.h"

namespace engine {
namespace {

struct QualityState {
    std::vector<std::string> names{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    int level = 3;
    bool expensive = true;
    uint64_t changes = 0;
};

QualityState& State() {
    static QualityState state;
    return state;
}

}  // namespace

int QualitySettings::GetQualityLevel() { return State().level; }

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    QualityState& s = State();
    const int last = int(s.names.size()) - 1;
    int level = index;
    if (index < 0 || index > last) {
        // With six levels, 9 becomes 5 ("Ultra") and -1 becomes 0.
        level = std::clamp(index, 0, last);
        Log::Warning("QUALITY: there is no quality level " + std::to_string(index) + " (0 to " +
                     std::to_string(last) + "); using " + std::to_string(level) + " \"" +
                     s.names[size_t(level)] + "\"");
    }
    // Stored even when the level stays the same, so it describes the latest call, not the latest
    // change.
    s.expensive = applyExpensiveChanges;
    if (level != s.level) ++s.changes;
    s.level = level;
}

const std::vector<std::string>& QualitySettings::names() { return State().names; }

void QualitySettings::SetNames(std::vector<std::string> names) {
    if (names.empty()) {
        Log::Error("QUALITY: a quality list needs at least one level; keeping the current list");
        return;
    }
    QualityState& s = State();
    s.names = std::move(names);
    // The level is kept by index, not by name: level 3 in a new list of three becomes 2 and counts
    // as a change, while an index that still fits counts as none even if its name differs.
    const int level = std::min(s.level, int(s.names.size()) - 1);
    if (level != s.level) ++s.changes;
    s.level = level;
}

bool QualitySettings::lastApplyExpensiveChanges() { return State().expensive; }
uint64_t QualitySettings::changeCount() { return State().changes; }

}  // namespace engine
