// The command line and the data folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <thread>

#include "app/CommandLine.h"
#include "app/DataFolder.h"

namespace {

// Checks how arguments become launch options or a one-line refusal, and how the data folder is
// found, prepared and its log kept. The command-line tests go through Parse, which puts the
// program name in front as a shell would; a set exit code in the result means the program stops
// there, an unset one that the options can be used. The folder tests that create anything do so on
// disk under the system's temporary folder, in a directory named with the process id, which they
// clear before use and remove at the end.
app::ParseResult Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "redline");
    return app::ParseCommandLine(args);
}

TEST(CommandLineTest, GoodArgumentsFillTheOptions) {
    auto r = Parse({"--headless", "--scene", "GamePlay", "--frames", "120", "--seed", "7",
                    "--data-dir", "/tmp"});
    // Tests whether an exit code is set, not its value: --help sets it to 0, and that would still
    // count as true here.
    ASSERT_FALSE(r.exitCode) << r.message;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.scene, "GamePlay");
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.dataDir, "/tmp");
}

TEST(CommandLineTest, BadArgumentsGiveOneLineAndExitCodeTwo) {
    // Each entry breaks a different rule: an unknown option, a value that is no number, a count of
    // zero, a value left out, a negative seed, a data folder that is a file, and a word belonging
    // to no option.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},  {"--frames", "x"}, {"--frames", "0"},
        {"--frames"}, {"--seed", "-1"},  {"--data-dir", "/etc/hostname"},
        {"stray"},
    };
    for (const auto& args : bad) {
        auto r = Parse(args);
        ASSERT_TRUE(r.exitCode) << args[0];
        EXPECT_EQ(*r.exitCode, 2) << args[0];
        EXPECT_EQ(std::count(r.message.begin(), r.message.end(), '\n'), 1) << r.message;
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(r.message.rfind("redline: ", 0), 0u) << r.message;
    }
}

TEST(CommandLineTest, HelpAndVersionExitZero) {
    auto help = Parse({"--help"});
    ASSERT_TRUE(help.exitCode);
    EXPECT_EQ(*help.exitCode, 0);
    EXPECT_NE(help.message.find("--data-dir"), std::string::npos);
    auto version = Parse({"--version"});
    ASSERT_TRUE(version.exitCode);
    EXPECT_EQ(*version.exitCode, 0);
    // No colon here: the version line starts with "redline ", while refusals start with "redline:
    // ".
    EXPECT_EQ(version.message.rfind("redline ", 0), 0u);
}

TEST(CommandLineTest, RefusesEmptyMissingAndUnboundedValues) {
    // 18446744073709551616 is 2^64, which would wrap to 0 in a 64-bit integer, and 5184001 is one
    // more than the count accepted below. An option's name after --scene or --script must not be
    // swallowed as its value. In the last entry the value itself is fine; it is the pairing with
    // --headless that is refused.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames", "18446744073709551616"},
        {"--frames", "5184001"},
        {"--frames", "-5"},
        {"--level", ""},
        {"--seed", ""},
        {"--data-dir", ""},
        {"--scene", ""},
        {"--script", ""},
        {"--scene", "--headless"},
        {"--script", "--autoplay"},
        {"--level", "30"},
        {"--headless", "--screenshot", "out.png"},
    };
    for (const auto& args : bad) {
        auto r = Parse(args);
        ASSERT_TRUE(r.exitCode) << args[0] << " " << args.back();
        EXPECT_EQ(*r.exitCode, 2) << args[0];
        EXPECT_EQ(std::count(r.message.begin(), r.message.end(), '\n'), 1) << r.message;
    }
    // The accepted side of the limits: the largest frame count, and 4294967295 = 2^32 - 1, the
    // largest seed a 32-bit unsigned integer holds.
    auto frames = Parse({"--headless", "--frames", "5184000", "--seed", "4294967295"});
    ASSERT_FALSE(frames.exitCode) << frames.message;
    EXPECT_EQ(frames.options.frames, 5184000);
    EXPECT_EQ(frames.options.seed, 4294967295u);
}

TEST(CommandLineTest, ControlBytesInArgumentsAreEscapedInTheMessage) {
    // Copied raw, this argument would send an escape sequence to the terminal and its newline
    // would start a second line that looks like a separate error; the newline count of 1 below
    // rules that out.
    auto r = Parse({"--bogus\x1b[2J\nerror: forged"});
    ASSERT_TRUE(r.exitCode);
    EXPECT_EQ(r.message.find('\x1b'), std::string::npos) << r.message;
    EXPECT_EQ(std::count(r.message.begin(), r.message.end(), '\n'), 1) << r.message;
    auto stray = Parse({"scene\x07name"});
    ASSERT_TRUE(stray.exitCode);
    // The doubled backslash makes this the four visible characters \x07, not the control byte
    // itself.
    EXPECT_NE(stray.message.find("\\x07"), std::string::npos) << stray.message;
}

TEST(DataFolderTest, IsMadeOwnerOnlyWithItsParents) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("rr-data-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Neither the root nor "a" exists yet, so the call has to create the parents too; the mode is
    // checked on the last folder and on "a".
    const fs::path dir = root / "a" / "redline-riders";
    auto made = app::PrepareDataFolder(dir.string());
    ASSERT_FALSE(made.error) << *made.error;
    EXPECT_FALSE(made.readOnly);
    EXPECT_FALSE(made.warning);
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    // st_mode also carries the file type, so the mask keeps just the permission bits before
    // comparing.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((root / "a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A file in the way is reported, not replaced.
    const fs::path file = root / "file";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fclose(f);
    }
    EXPECT_TRUE(app::PrepareDataFolder(file.string()).error);
    EXPECT_TRUE(fs::is_regular_file(file));
    fs::remove_all(root);
}

TEST(DataFolderTest, AnExistingFolderKeepsItsPermissions) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("rr-keep-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    struct Case {
        mode_t mode;
        bool warned;
    };
    // A warning is due when others may write to the folder: 0755 gives them no write bit, while
    // 0777 and 01777 do. The sticky bit in 01777 does not silence it. None of the three is an
    // error or makes the run read-only.
    for (const Case c : {Case{0755, false}, Case{01777, true}, Case{0777, true}}) {
        // chmod sets the exact mode; a mode given when creating the folder would be cut down by
        // the process's umask.
        ASSERT_EQ(::chmod(root.c_str(), c.mode), 0);
        auto state = app::PrepareDataFolder(root.string());
        EXPECT_FALSE(state.error);
        EXPECT_FALSE(state.readOnly);
        EXPECT_EQ(bool(state.warning), c.warned) << std::oct << c.mode;
        struct stat st {};
        ASSERT_EQ(::stat(root.c_str(), &st), 0);
        // The mask is 07777, not 0777, so that losing the sticky bit of 01777 would show as well.
        EXPECT_EQ(st.st_mode & 07777, c.mode) << "the folder's mode was changed";
    }
    fs::remove_all(root);
}

TEST(DataFolderTest, AFolderNothingCanBeWrittenToMeansAReadOnlyRun) {
    // /proc refuses new files even to root, so this holds wherever the tests run.
    struct stat before {};
    ASSERT_EQ(::stat("/proc", &before), 0);
    auto state = app::PrepareDataFolder("/proc");
    EXPECT_FALSE(state.error);
    EXPECT_TRUE(state.readOnly);
    struct stat after {};
    ASSERT_EQ(::stat("/proc", &after), 0);
    EXPECT_EQ(before.st_mode, after.st_mode);
}

TEST(DataFolderTest, EachRunKeepsOnlyThePreviousLog) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("rr-log-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string log = (dir / "redline.log").string();
    app::KeepPreviousLog(log);  // first run: nothing there, nothing made
    EXPECT_FALSE(fs::exists(log + ".1"));
    auto write = [](const std::string& path, const char* text) {
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(text, f);
        std::fclose(f);
    };
    // Gives the first line, up to 63 characters, or an empty string when the file is missing, so a
    // lost log shows as a failed comparison instead of a crash.
    auto read = [](const std::string& path) {
        std::FILE* f = std::fopen(path.c_str(), "r");
        char buf[64] = {};
        if (f) {
            std::fgets(buf, sizeof buf, f);
            std::fclose(f);
        }
        return std::string(buf);
    };
    // After the first call ".1" holds "run one", after the second "run two", after the third "run
    // three", and each time the log's own name is free for the next run. These first two calls
    // drop the returned thread at once, so its work is over before the next write.
    write(log, "run one");
    app::KeepPreviousLog(log);
    write(log, "run two");
    app::KeepPreviousLog(log);
    write(log, "run three");
    {
        // The log before last is deleted on the thread handed back, joined as it goes.
        const std::jthread cleanup = app::KeepPreviousLog(log);
    }
    EXPECT_FALSE(fs::exists(log));
    EXPECT_EQ(read(log + ".1"), "run three");
    EXPECT_FALSE(fs::exists(log + ".2")) << "the run before last's log is gone";
    // Exactly one entry may remain, so a leftover under a name not checked above also fails.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

TEST(DataFolderTest, FollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer getenv returned; afterwards the pointer
    // only tells whether the variable was set, which decides between restoring and unsetting it.
    std::string keep = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/x/y", 1);
    EXPECT_EQ(app::DefaultDataFolder(), "/x/y/redline-riders");
    ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as XDG says
    // Searched for rather than compared whole, since the part before it depends on the user's home
    // folder.
    EXPECT_NE(app::DefaultDataFolder().find("/.local/share/redline-riders"), std::string::npos);
    if (saved) ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace

namespace {

TEST(CommandLineTest, KitTrackRaceOptionsAreCheckedAndNeedAKitTrack) {
    auto good = Parse({"--headless", "--scene", "CanyonRun", "--race-type", "Drift", "--laps", "4",
                       "--opponents", "0", "--difficulty", "Meduim", "--vehicle", "Ostrel",
                       "--autoplay", "--until-race-end"});
    ASSERT_FALSE(good.exitCode) << good.message;
    EXPECT_EQ(good.options.raceType, "Drift");
    EXPECT_EQ(good.options.laps, 4);
    EXPECT_EQ(good.options.opponents, 0);
    EXPECT_EQ(good.options.difficulty, "Meduim");
    EXPECT_EQ(good.options.vehicle, "Ostrel");
    // Names must match exactly: "drift" is refused where "Drift" passes, and the accepted
    // difficulty is spelled "Meduim", so "Medium" fails. Laps of 0 and 1001 and opponents of -1
    // and 10 are out of range, though 0 opponents is allowed. The last two entries hold a valid
    // race type but name no kit track, one with a career scene and one with no scene at all.
    const std::vector<std::vector<std::string>> bad = {
        {"--scene", "HarbourLoop", "--race-type", "Sprint"},
        {"--scene", "HarbourLoop", "--race-type", "drift"},
        {"--scene", "HarbourLoop", "--difficulty", "Medium"},
        {"--scene", "HarbourLoop", "--vehicle", "Viper 125"},
        {"--scene", "HarbourLoop", "--laps", "0"},
        {"--scene", "HarbourLoop", "--laps", "1001"},
        {"--scene", "HarbourLoop", "--opponents", "10"},
        {"--scene", "HarbourLoop", "--opponents", "-1"},
        {"--scene", "GamePlay", "--race-type", "Circuit"},
        {"--race-type", "Circuit"},
    };
    for (const auto& args : bad) {
        auto r = Parse(args);
        // The last argument labels a failure, as the first is "--scene" in nearly every entry.
        ASSERT_TRUE(r.exitCode) << args.back();
        EXPECT_EQ(*r.exitCode, 2) << args.back();
        EXPECT_EQ(std::count(r.message.begin(), r.message.end(), '\n'), 1) << r.message;
    }
}

TEST(CommandLineTest, ListsOfScenesAndVehicles) {
    auto scenes = Parse({"--list-scenes"});
    ASSERT_TRUE(scenes.exitCode);
    EXPECT_EQ(*scenes.exitCode, 0);
    // One a line, "index name", by index; other front ends add their scenes between.
    std::istringstream lines(scenes.message);
    std::string line;
    std::vector<std::string> seen;
    // Starts below the first index so that 0 passes the strict comparison, which also catches an
    // index listed twice.
    int last = -1;
    while (std::getline(lines, line)) {
        const size_t space = line.find(' ');
        ASSERT_NE(space, std::string::npos) << line;
        const int index = std::stoi(line.substr(0, space));
        EXPECT_GT(index, last) << line;
        last = index;
        seen.push_back(line);
    }
    for (const char* expected :
         {"0 Splash", "1 MainMenuQuor", "2 GamePlay", "3 GamePlay2", "4 GamePlay3", "7 KitMenu",
          "8 HarbourLoop", "9 CanyonRun", "10 PineValley"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), expected), seen.end()) << expected;
    auto vehicles = Parse({"--list-vehicles"});
    ASSERT_TRUE(vehicles.exitCode);
    EXPECT_EQ(*vehicles.exitCode, 0);
    // Compared whole, so a new vehicle, another order or a missing final newline fails here,
    // unlike the scene list, which may grow.
    EXPECT_EQ(vehicles.message, "Brasca car\nOstrel car\nKivra bike\nTamber bike\n");
}

}  // namespace
