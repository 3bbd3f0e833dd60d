#pragma once
// The folder that holds the player's progress, the log file and the event log.
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace app {

// $XDG_DATA_HOME/redline-riders, else ~/.local/share/redline-riders.
std::string DefaultDataFolder();

struct DataFolderState {
    std::optional<std::string> error;    // the folder cannot be used at all
    std::optional<std::string> warning;  // usable, but the player should know (others can write it)
    bool readOnly = false;  // it can be read but not written: nothing is saved in this run
};

// Creates a missing folder (and missing parents) readable by its owner only. An existing folder
// is used as it is: its permissions are the player's choice (a shared folder stays shared).
DataFolderState PrepareDataFolder(const std::string& path);

// Whether a new file can be made in `folder`: the read-only check. The real probe makes and
// removes a file there (access() says yes to root on a read-only mount such as /proc). Tests
// replace it, since a process running as root may write to a folder whatever its permissions
// say.
using FolderProbe = std::function<bool(const std::string& folder)>;
// Installs the probe (empty: the real one) and returns the one it replaces.
FolderProbe SetFolderProbe(FolderProbe probe);

// Moves last run's log to <path>.1, so the new run starts empty. The older log it displaces is
// deleted on the returned thread (joined when it is destroyed), not on the caller's: deleting a
// file may wait for the disk, which on a file system mounted to discard trims the freed blocks
// there and then (milliseconds, at every start).
std::jthread KeepPreviousLog(const std::string& path);

}  // namespace app
