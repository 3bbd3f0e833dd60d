#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <filesystem>

#include "app/Version.h"

namespace app {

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
    if (*framesOpt) {
        if (frames <= 0) {
            result.exitCode = 2;
            result.message = "redline: --frames needs a number above 0 (see redline --help)\n";
            return result;
        }
        o.frames = frames;
    }
    if (*seedOpt) o.seed = seed;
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
