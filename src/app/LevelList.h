#pragma once
// `redline --list-levels`: the career's level table as the game reads it, one level a line, for
// players and for scripts (scripts/check_all_levels.sh).
#include <cstdio>

namespace app {

// Prints the table to `out`; returns the exit code (1 when the level file was refused, with
// its error on standard error).
int PrintLevelList(std::FILE* out);

}  // namespace app
