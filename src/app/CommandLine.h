#pragma once
// The game's command line.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct LaunchOptions {
    bool headless = false;
    std::string scene;            // start here instead of the first scene
    std::optional<long> frames;   // stop after this many frames
    std::optional<unsigned> seed;  // seed of the game's random source
    std::string dataDir;          // overrides the default data folder
};

struct ParseResult {
    LaunchOptions options;
    // Set when the program should stop right away (help, version, a bad argument): the exit
    // code and what to print (to standard output for help/version, standard error otherwise).
    std::optional<int> exitCode;
    std::string message;
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

}  // namespace app
