/*
 * Turns the program's arguments into launch options, or into an exit code and a message when the
 * program should stop at once. CLI11 splits the arguments and runs the checks on single values;
 * the code after the parse then looks up names and tests options against each other. Options whose
 * absence matters are read into locals first and copied to the result only if they were given. The
 * first problem found ends the work with one line of text.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>

#include "app/Version.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Printable.h"
#include "race/RaceTypes.h"
#include "scenes/KitTrackScene.h"
#include "scenes/KitVehicles.h"
#include "scenes/SceneCatalog.h"

namespace app {
namespace {

// A headless run of more frames than a day of game time is a mistake, not a test.
constexpr long kMaxFrames = 60L * 60 * 60 * 24;

// Every option that takes a value is added through one of these two, so each one refuses the
// same things: an empty value, and a value that is really the next option ("--scene --headless"
// would otherwise start in a scene called "--headless").
std::string CheckValue(const std::string& value) {
    // An empty result means the value is accepted, as CLI11 expects of a validator. A dash before
    // a digit passes, so "-5" reaches the range check and is refused with the range instead of
    // being taken for an option.
    if (value.empty()) return "the value is empty";
    if (value.size() > 1 && value[0] == '-' && !std::isdigit(static_cast<unsigned char>(value[1])))
        return "the value " + value + " is an option; the option needs a value of its own";
    return {};
}

template <class T>
CLI::Option* AddText(CLI::App& cli, const std::string& name, T& out, const std::string& help) {
    return cli.add_option(name, out, help)->check(CLI::Validator(CheckValue, "TEXT", "value"));
}

// A whole number from `low` to `high`; anything else (text, a fraction, out of range, empty) is
// refused with the range.
template <class T>
CLI::Option* AddNumber(CLI::App& cli, const std::string& name, T& out, T low, T high,
                       const std::string& help) {
    // Captures by value, because CLI11 runs this during the parse, after AddNumber has returned
    // and its parameters are gone.
    auto check = [name, low, high](const std::string& value) -> std::string {
        if (std::string why = CheckValue(value); !why.empty()) return why;
        // strtoll reports overflow through errno but does not clear it on success, so an old
        // ERANGE would refuse a good number.
        errno = 0;
        char* end = nullptr;
        const long long n = std::strtoll(value.c_str(), &end, 10);
        // Three ways to fail before the range counts: no digits at all, something left over ("2.5"
        // stops at ".5"), or a number too large for long long. The bounds are widened to long
        // long, so the full unsigned range of --seed compares correctly.
        if (end == value.c_str() || *end != '\0' || errno == ERANGE || n < (long long)low ||
            n > (long long)high)
            return name + " must be a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high);
        return {};
    };
    return cli.add_option(name, out, help)->check(CLI::Validator(check, "N", "range"));
}

// The match is exact, including case.
bool IsKitTrack(const std::string& scene) {
    for (const scenes::KitTrackInfo& t : scenes::KitTracks())
        if (scene == t.name) return true;
    return false;
}

std::string KitTrackNames() {
    std::string names;
    for (const scenes::KitTrackInfo& t : scenes::KitTracks())
        names += (names.empty() ? "" : ", ") + std::string(t.name);
    return names;
}

}  // namespace

// Registers the scenes in an engine of its own, so it needs no running game. Build indexes may
// have gaps, which are skipped; the search covers 0 to 999.
std::string SceneListText() {
    engine::Engine engine;
    scenes::RegisterAllScenes(engine);
    std::string out;
    for (int k = 0; k < 1000; ++k)
        if (const engine::SceneInfo* s = engine.FindScene(k))
            out += std::to_string(k) + " " + s->name + "\n";
    return out;
}

std::string VehicleListText() {
    std::string out;
    for (const scenes::KitVehicleInfo& v : scenes::KitVehicles())
        out += std::string(v.name) + " " + scenes::KitVehicleKindName(v.kind) + "\n";
    return out;
}

// An unset exitCode in the result means the game should start. Callers need to look at it first,
// since a refused command line still carries the options read so far.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    LaunchOptions& o = result.options;
    CLI::App cli{"Redline Riders: a motorbike racing career against computer riders.", "redline"};
    cli.set_version_flag("--version", std::string("redline ") + kVersion);
    cli.add_flag("--headless", o.headless,
                 "Run without a window, with a fixed frame time of 1/60 s");
    AddText(cli, "--scene", o.scene, "Start in the scene with this name");
    // A plain number cannot tell "not given" from a real value: --seed 0 is a choice, no --seed is
    // none. The option pointer kept beside each such local answers that after the parse.
    long frames = 0;
    auto* framesOpt = AddNumber(cli, "--frames", frames, 1L, kMaxFrames, "Stop after N frames");
    unsigned seed = 0;
    auto* seedOpt =
        AddNumber(cli, "--seed", seed, 0u, 4294967295u, "Seed of the game's random numbers");
    AddText(cli, "--data-dir", o.dataDir,
            "Folder for progress, settings and logs (made if missing)");
    int level = 0;
    auto* levelOpt =
        AddNumber(cli, "--level", level, 0, 29, "Play this career level (0-29) at once");
    cli.add_flag("--autoplay", o.autoplay, "The computer drives the player's bike");
    cli.add_flag("--until-race-end", o.untilRaceEnd,
                 "Stop when the race is complete and print the results");
    AddText(cli, "--script", o.script, "Replay timed UI presses from FILE (headless)");
    AddText(cli, "--screenshot", o.screenshot,
            "Write a PNG of the window to FILE after --frames (windowed)");
    std::string window;
    auto* windowOpt = AddText(cli, "--window", window, "Window size, WxH (default 1280x720)");
    cli.add_flag("--benchmark", o.benchmark, "Print frame-time figures at exit");
    // The transform replaces the value with the matching list entry, so "HIGH" is stored as "high"
    // and later code can compare plain lower-case text.
    cli.add_option("--quality", o.quality,
                   "Looks of the 3D view: low, medium or high (default medium)")
        ->transform(CLI::IsMember({"low", "medium", "high"}, CLI::ignore_case));
    cli.add_option("--msaa", o.msaa,
                   "Anti-aliasing samples, 0 (off) to 8 (default: 4 at high quality on a GPU)")
        ->check(CLI::Range(0, 8));
    cli.add_flag("--list-levels", o.listLevels,
                 "Print the career levels (scene, racers, laps, first-place coins) and exit");
    // Unlike --list-levels, which is passed on in the options, these two are answered in this
    // function and need no field there.
    bool listScenes = false, listVehicles = false;
    cli.add_flag("--list-scenes", listScenes,
                 "Print every scene: build index and name, one a line");
    cli.add_flag("--list-vehicles", listVehicles,
                 "Print the kit's vehicles: name and car or bike, one a line");
    std::string raceType, difficulty, vehicle;
    int laps = 0, opponents = 0;
    auto* raceTypeOpt = AddText(cli, "--race-type", raceType,
                                "Kit track race type: Circuit, LapKnockout, TimeTrial, SpeedTrap, "
                                "Checkpoints, Elimination or Drift");
    auto* lapsOpt = AddNumber(cli, "--laps", laps, 1, 1000, "Kit track race laps (1-1000)");
    auto* opponentsOpt =
        AddNumber(cli, "--opponents", opponents, 0, 9, "Kit track race opponents (0-9)");
    auto* difficultyOpt = AddText(cli, "--difficulty", difficulty,
                                  "Kit track opponents: Custom, Easy, Meduim or Hard");
    auto* vehicleOpt =
        AddText(cli, "--vehicle", vehicle, "Kit vehicle to race (see --list-vehicles)");
    cli.footer(
        "Progress is kept in $XDG_DATA_HOME/redline-riders (default "
        "~/.local/share/redline-riders).");

    auto refuse = [&](const std::string& why) {
        // One line, whatever CLI11 says, and no control bytes from the arguments.
        std::string text = why;
        for (char& c : text)
            if (c == '\n') c = ' ';
        // 2 marks a bad command line; help, version and the lists use 0. The caller also picks the
        // output stream by this difference.
        result.exitCode = 2;
        result.message = "redline: " + engine::Printable(text) + " (see redline --help)\n";
        return result;
    };

    // CLI11 takes its arguments from the back of the vector, so they go in reversed. The program's
    // name, args[0], is left out: {"redline", "--seed", "7"} becomes {"7", "--seed"}. An empty
    // list has no name to drop.
    std::vector<std::string> reversed(args.rbegin(), args.rend() - (args.empty() ? 0 : 1));
    try {
        // Help and version arrive as exceptions derived from ParseError, so their handlers must
        // stand before the general one, or --help would end as an error with code 2.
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
        return refuse(e.what());
    }
    // Comes before the name and combination checks, so a list is printed even beside an unknown
    // --vehicle. With both flags the scenes come first.
    if (listScenes || listVehicles) {
        result.exitCode = 0;
        result.message =
            (listScenes ? SceneListText() : "") + (listVehicles ? VehicleListText() : "");
        return result;
    }
    // The parsed value is used just as a check. The name itself is kept, because the launch keys
    // store text.
    if (*raceTypeOpt) {
        if (!Kestrix::ParseRaceType(raceType))
            return refuse("--race-type " + raceType + " is no race type");
        o.raceType = raceType;
    }
    if (*difficultyOpt) {
        if (!Kestrix::ParseAiDifficulty(difficulty))
            return refuse("--difficulty " + difficulty + " is none of Custom, Easy, Meduim, Hard");
        o.difficulty = difficulty;
    }
    if (*vehicleOpt) {
        if (!scenes::FindKitVehicle(vehicle))
            return refuse("--vehicle " + vehicle + " is no kit vehicle");
        o.vehicle = vehicle;
    }
    if (*lapsOpt) o.laps = laps;
    if (*opponentsOpt) o.opponents = opponents;
    // Has to follow the five copies above, since HasKitRace looks at the fields they fill. Without
    // --scene the name is empty and the kit options are refused.
    if (o.HasKitRace() && !IsKitTrack(o.scene))
        return refuse("--race-type, --laps, --opponents, --difficulty and --vehicle need --scene " +
                      std::string("with a kit track (") + KitTrackNames() + ")");
    if (*framesOpt) o.frames = frames;
    if (*seedOpt) o.seed = seed;
    if (*levelOpt) o.level = level;
    if (*windowOpt) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        // Exactly three fields must be read: "1280x720" gives three, "1280" gives one, and
        // "1280x720p" gives four because `extra` catches the tail.
        if (std::sscanf(window.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 ||
            (x != 'x' && x != 'X') || w < 320 || h < 240 || w > 16384 || h > 16384)
            return refuse("--window needs WxH, at least 320x240");
        o.window = std::make_pair(w, h);
    }
    // Tests whether a level was given, not its value, so --level 0 counts. A scene name is enough
    // as well.
    if ((o.autoplay || o.untilRaceEnd) && !o.level && o.scene.empty())
        return refuse("--autoplay and --until-race-end need --level N");
    if (o.headless && !o.screenshot.empty())
        return refuse("--screenshot needs a window; it cannot be used with --headless");
    // The error code keeps these calls from throwing. A missing folder passes, since start-up
    // creates it; a path that cannot be examined passes too and is left for start-up to report.
    std::error_code ec;
    if (!o.dataDir.empty() && std::filesystem::exists(o.dataDir, ec) &&
        !std::filesystem::is_directory(o.dataDir, ec))
        return refuse("--data-dir " + o.dataDir + " is not a folder");
    return result;
}

}  // namespace app
