#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>

#include "app/Version.h"
#include "platform/runtime/Engine.h"
#include "race/RaceTypes.h"
#include "scenes/KitTrackScene.h"
#include "scenes/KitVehicles.h"
#include "scenes/SceneCatalog.h"

namespace app {

namespace {

bool IsKitTrack(const std::string& scene) {
    for (const scenes::KitTrackInfo& t : scenes::KitTracks())
        if (scene == t.name) return true;
    return false;
}

std::string KitTrackNames() {
    std::string names;
    for (const scenes::KitTrackInfo& t : scenes::KitTracks()) names += (names.empty() ? "" : ", ") + std::string(t.name);
    return names;
}

ParseResult Fail(ParseResult result, const std::string& what) {
    result.exitCode = 2;
    result.message = "redline: " + what + " (see redline --help)\n";
    return result;
}

}  // namespace

std::string SceneListText() {
    engine::Engine engine;
    scenes::RegisterAllScenes(engine);
    std::string out;
    for (int k = 0; k < 1000; ++k)
        if (const engine::SceneInfo* s = engine.FindScene(k)) out += std::to_string(k) + " " + s->name + "\n";
    return out;
}

std::string VehicleListText() {
    std::string out;
    for (const scenes::KitVehicleInfo& v : scenes::KitVehicles())
        out += std::string(v.name) + " " + scenes::KitVehicleKindName(v.kind) + "\n";
    return out;
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    LaunchOptions& o = result.options;
    CLI::App cli{"Redline Riders: a motorbike racing career against computer riders.", "redline"};
    cli.set_version_flag("--version", std::string("redline ") + kVersion);
    cli.add_flag("--headless", o.headless, "Run without a window, with a fixed frame time of 1/60 s");
    cli.add_option("--scene", o.scene, "Start in the scene with this name");
    long frames = 0;
    auto* framesOpt = cli.add_option("--frames", frames, "Stop after N frames (N > 0)");
    unsigned seed = 0;
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the game's random numbers");
    cli.add_option("--data-dir", o.dataDir, "Folder for progress, settings and logs (made if missing)");
    int level = 0;
    auto* levelOpt = cli.add_option("--level", level, "Play this career level (0-29) at once");
    cli.add_flag("--autoplay", o.autoplay, "The computer drives the player's bike");
    cli.add_flag("--until-race-end", o.untilRaceEnd, "Stop when the race is complete and print the results");
    cli.add_option("--script", o.script, "Replay timed UI presses from FILE (headless)");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the window to FILE after --frames");
    std::string window;
    auto* windowOpt = cli.add_option("--window", window, "Window size, WxH (default 1280x720)");
    cli.add_flag("--benchmark", o.benchmark, "Print frame-time figures at exit");
    cli.add_flag("--list-levels", o.listLevels,
                 "Print the career levels (scene, racers, laps, first-place coins) and exit");
    bool listScenes = false, listVehicles = false;
    cli.add_flag("--list-scenes", listScenes, "Print every scene: build index and name, one a line");
    cli.add_flag("--list-vehicles", listVehicles, "Print the kit's vehicles: name and car or bike, one a line");
    std::string raceType, difficulty, vehicle;
    int laps = 0, opponents = 0;
    auto* raceTypeOpt = cli.add_option("--race-type", raceType,
                                       "Kit track race type: Circuit, LapKnockout, TimeTrial, SpeedTrap, "
                                       "Checkpoints, Elimination or Drift");
    auto* lapsOpt = cli.add_option("--laps", laps, "Kit track race laps (1-1000)");
    auto* opponentsOpt = cli.add_option("--opponents", opponents, "Kit track race opponents (0-9)");
    auto* difficultyOpt = cli.add_option("--difficulty", difficulty, "Kit track opponents: Custom, Easy, Meduim or Hard");
    auto* vehicleOpt = cli.add_option("--vehicle", vehicle, "Kit vehicle to race (see --list-vehicles)");
    cli.footer("Progress is kept in $XDG_DATA_HOME/redline-riders (default ~/.local/share/redline-riders).");

    std::vector<std::string> reversed(args.rbegin(), args.rend() - (args.empty() ? 0 : 1));
    try {
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        result.exitCode = 0;
        result.message = cli.help();
        return result;
    } catch (const CLI::CallForVersion&) {
        result.exitCode = 0;
        result.message = std::string("redline ") + kVersion + "\n";
        return result;
    } catch (const CLI::ParseError& e) {
        result.exitCode = 2;
        std::string what = e.what();
        // One line, whatever CLI11 says.
        for (char& c : what)
            if (c == '\n') c = ' ';
        result.message = "redline: " + what + " (see redline --help)\n";
        return result;
    }
    if (listScenes || listVehicles) {
        result.exitCode = 0;
        result.message = (listScenes ? SceneListText() : "") + (listVehicles ? VehicleListText() : "");
        return result;
    }
    if (*raceTypeOpt) {
        if (!Kestrix::ParseRaceType(raceType)) return Fail(result, "--race-type " + raceType + " is no race type");
        o.raceType = raceType;
    }
    if (*difficultyOpt) {
        if (!Kestrix::ParseAiDifficulty(difficulty))
            return Fail(result, "--difficulty " + difficulty + " is none of Custom, Easy, Meduim, Hard");
        o.difficulty = difficulty;
    }
    if (*vehicleOpt) {
        if (!scenes::FindKitVehicle(vehicle)) return Fail(result, "--vehicle " + vehicle + " is no kit vehicle");
        o.vehicle = vehicle;
    }
    if (*lapsOpt) {
        if (laps < 1 || laps > 1000) return Fail(result, "--laps must be between 1 and 1000");
        o.laps = laps;
    }
    if (*opponentsOpt) {
        if (opponents < 0 || opponents > 9) return Fail(result, "--opponents must be between 0 and 9");
        o.opponents = opponents;
    }
    if (o.HasKitRace() && !IsKitTrack(o.scene))
        return Fail(result, "--race-type, --laps, --opponents, --difficulty and --vehicle need --scene " +
                                std::string("with a kit track (") + KitTrackNames() + ")");
    if (*framesOpt) {
        if (frames <= 0) {
            result.exitCode = 2;
            result.message = "redline: --frames needs a number above 0 (see redline --help)\n";
            return result;
        }
        o.frames = frames;
    }
    if (*seedOpt) o.seed = seed;
    if (*levelOpt) {
        if (level < 0 || level > 29) {
            result.exitCode = 2;
            result.message = "redline: --level must be between 0 and 29 (see redline --help)\n";
            return result;
        }
        o.level = level;
    }
    if (*windowOpt) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        if (std::sscanf(window.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 320 ||
            h < 240 || w > 16384 || h > 16384) {
            result.exitCode = 2;
            result.message = "redline: --window needs WxH, at least 320x240 (see redline --help)\n";
            return result;
        }
        o.window = std::make_pair(w, h);
    }
    if ((o.autoplay || o.untilRaceEnd) && !o.level && o.scene.empty()) {
        result.exitCode = 2;
        result.message = "redline: --autoplay and --until-race-end need --level N (see redline --help)\n";
        return result;
    }
    std::error_code ec;
    if (!o.dataDir.empty() && std::filesystem::exists(o.dataDir, ec) &&
        !std::filesystem::is_directory(o.dataDir, ec)) {
        result.exitCode = 2;
        result.message = "redline: --data-dir " + o.dataDir + " is not a folder\n";
        return result;
    }
    return result;
}

}  // namespace app
