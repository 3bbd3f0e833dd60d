/*
 * Prints the level table in fixed-width columns, numbering levels by row index from 0. An empty
 * table prints nothing, not even the heading, and returns 1.
 */
#include "app/LevelList.h"

#include "race/LevelTable.h"

namespace app {

int PrintLevelList(std::FILE* out) {
    const auto& table = Kestrix::LevelTable();
    if (table.empty()) return 1;
    std::fprintf(out, "%-6s %-12s %6s %5s %7s\n", "level", "scene", "racers", "laps", "reward");
    for (size_t k = 0; k < table.size(); ++k) {
        const Kestrix::LevelRow& row = table[k];
        std::fprintf(out, "%-6zu %-12s %6d %5d %7d\n", k, row.scene.c_str(), row.racers, row.laps,
                     row.reward);
    }
    return 0;
}

}  // namespace app
