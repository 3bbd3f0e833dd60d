#pragma once
// The folder that holds the player's progress, the log file and the event log.
#include <optional>
#include <string>

namespace app {

// $XDG_DATA_HOME/redline-riders, else ~/.local/share/redline-riders.
std::string DefaultDataFolder();

// Creates the folder (and missing parents) readable by its owner only and tightens an existing
// one. Returns the error text on failure.
std::optional<std::string> PrepareDataFolder(const std::string& path);

// Moves last run's log to <path>.1 (replacing an older one), so the new run starts empty.
void KeepPreviousLog(const std::string& path);

}  // namespace app
