/*
 * Turns the command line into an exit code. A parse result that already carries a code prints its
 * message and ends the run, a level listing comes next, and otherwise GameApp takes over the
 * options and runs.
 */
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/LevelList.h"

int main(int argc, char** argv) {
    ::umask(077);  // progress, logs and event logs are the player's own
    const std::vector<std::string> args(argv, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (parsed.exitCode) {
        std::fputs(parsed.message.c_str(), *parsed.exitCode == 0 ? stdout : stderr);
        return *parsed.exitCode;
    }
    if (parsed.options.listLevels) return app::PrintLevelList(stdout);
    app::GameApp game(std::move(parsed.options));
    return game.Run();
}
