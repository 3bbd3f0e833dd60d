// Scripted runs: the step file and its replay against real UI elements.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/UiScript.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

namespace {

// Checks scripted input from text to effect. Parse turns lines into timed steps or fails with an
// error naming the source and line, and Load does the same for a file after refusing paths that
// are not bounded regular files. RunDue is then called after each engine tick with the unscaled
// time, carries out the steps that have come due and returns true when the script quits.
TEST(UiScriptTest, BadLinesAreRefusedWithTheirLineNumber) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view text;  // may hold a NUL
        const char* error;
    };
    const Case cases[] = {
        {"press Menu/Play\n"sv, "s:1: a step starts with its time in seconds"},
        {"# fine\n1 press\n"sv, "s:2: 'press' needs an object path"},
        {"1 jump Menu\n"sv, "s:1: unknown step 'jump' (press, type, endedit or quit)"},
        {"-1 quit\n"sv, "s:1: a step starts with its time in seconds"},
        {"1x quit\n"sv, "s:1: a step starts with its time in seconds"},
        {"1 quit\n2 type A/B x\0y\n"sv, "s:2: the line holds a control character"},
        {"1 press A/\x1b[2JB\n"sv, "s:1: the line holds a control character"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(app::UiScript::Parse(std::string(c.text), "s", error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(UiScriptTest, OnlyRegularFilesOfBoundedSizeAreRead) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("rr-script-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = (dir / "big").string();
    {
        std::ofstream out(big);
        // One byte over the limit, and all of it a comment, so that only the size can be the
        // reason for refusal.
        out << std::string(app::UiScript::kMaxScriptBytes + 1, '#');
    }
    // A folder, a pipe with no writer, a device that never ends and an oversized file; the error
    // must name the path in each case.
    for (const std::string& path : {dir.string(), fifo, std::string("/dev/zero"), big}) {
        std::string error;
        EXPECT_FALSE(app::UiScript::Load(path, error)) << path;  // a FIFO would block for ever
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    // An editor's byte-order mark does not spoil the first line.
    const std::string bom = (dir / "bom").string();
    {
        std::ofstream out(bom);
        out << "\xEF\xBB\xBF"
               "1.5 quit\n";
    }
    std::string error;
    auto script = app::UiScript::Load(bom, error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->steps().size(), 1u);
    // 1.5 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(script->steps()[0].at, 1.5);
    fs::remove_all(dir);
}

TEST(UiScriptTest, StepsRunInTimeOrderAgainstTheScene) {
    engine::Engine e;
    auto& scene = e.CreateEmptyScene("Menu");
    auto& root = scene.CreateObject("Canvas");
    int presses = 0;
    std::string ended;
    root.CreateChild("Play").AddComponent<engine::ui::Button>().onClick.AddListener(
        [&] { ++presses; });
    root.CreateChild("Name").AddComponent<engine::ui::InputField>().onEndEdit.AddListener(
        [&](const std::string& t) { ended = t; });
    std::string error;
    // Written out of order on purpose: by time the steps are press at 0.2, the missing press at
    // 0.3, type at 0.5, endedit at 0.6 and quit at 2. The typed text contains a space, so it must
    // run to the end of the line.
    auto script = app::UiScript::Parse(
        "2 quit\n0.5 type Canvas/Name Ana Lee\n0.6 endedit Canvas/Name\n"
        "0.2 press Canvas/Play\n0.3 press Canvas/Missing\n",
        "s", error);
    ASSERT_TRUE(script) << error;
    engine::LogCapture log;
    bool quit = false;
    int frames = 0;
    // The cap of 600 frames, 10 seconds of ticks, ends the loop if quit never comes; it is due
    // after about 120.
    while (!quit && frames++ < 600) {
        e.Tick(1.0f / 60);
        quit = script->RunDue(engine::Time::unscaledTime());
    }
    EXPECT_TRUE(quit);
    // Quit falls on the first frame at or after 2 s, so the tolerance is a little more than one
    // frame of 0.0167 s.
    EXPECT_NEAR(engine::Time::unscaledTime(), 2.0, 0.02);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(ended, "Ana Lee");
    // The missing element is reported with its line, and the run goes on.
    bool reported = false;
    for (const auto& l : log.Lines()) reported |= l.text.rfind("SCRIPT: line 5: ", 0) == 0;
    EXPECT_TRUE(reported);
}

}  // namespace
