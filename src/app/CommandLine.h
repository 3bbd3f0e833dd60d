#pragma once
// The game's command line.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct LaunchOptions {
    bool headless = false;
    std::string scene;             // start here instead of the first scene
    std::optional<long> frames;    // stop after this many frames
    std::optional<unsigned> seed;  // seed of the game's random source
    std::string dataDir;           // overrides the default data folder
    std::optional<int> level;      // play this career level (0..29) at once
    bool autoplay = false;         // the computer drives the player's bike
    bool untilRaceEnd = false;     // stop when the race is complete (results printed)
    std::string script;            // timed UI presses to replay (headless)
    std::string screenshot;        // write a PNG of the window after --frames (windowed)
    std::optional<std::pair<int, int>> window;  // window size in pixels
    bool benchmark = false;                     // print frame-time figures at exit
    std::string quality = "medium";             // looks of the 3D view: "low", "medium", "high"
    std::optional<int> msaa;                    // anti-aliasing samples, overriding the quality's
    bool listLevels = false;                    // print the career's level table and stop
    // A kit track's race, written to the launch keys as the kit front end does.
    std::optional<std::string> raceType, difficulty, vehicle;
    std::optional<int> laps, opponents;
    bool HasKitRace() const { return raceType || difficulty || vehicle || laps || opponents; }
};

struct ParseResult {
    LaunchOptions options;
    // Set when the program should stop right away (help, version, a bad argument): the exit
    // code and what to print (to standard output for help/version, standard error otherwise).
    std::optional<int> exitCode;
    std::string message;
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

// "--list-scenes" and "--list-vehicles": the text to print.
std::string SceneListText();
std::string VehicleListText();

}  // namespace app
