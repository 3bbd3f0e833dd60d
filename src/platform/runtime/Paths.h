#pragma once
// Where the game reads its assets and keeps its data.
#include <string>

namespace engine {

class Paths {
public:
    // Assets: $REDLINE_ASSETS when set, else the folder next to the installed binary, else the
    // source tree's assets/ folder.
    static std::string AssetDir();
    static std::string AssetPath(const std::string& relative);
    static void SetAssetDir(std::string dir);  // tests and tools

    // The data folder (preference store, log file, event log). Set by the app at start-up;
    // tests set a temporary one.
    static const std::string& DataDir();
    static void SetDataDir(std::string dir);
    static std::string DataPath(const std::string& name);
};

}  // namespace engine
