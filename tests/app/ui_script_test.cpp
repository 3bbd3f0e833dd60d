// Scripted runs: the step file and its replay against real UI elements.
#include <gtest/gtest.h>

#include "app/UiScript.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameTime.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

namespace {

TEST(UiScriptTest, BadLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"press Menu/Play\n", "s:1: a step starts with its time in seconds"},
        {"# fine\n1 press\n", "s:2: 'press' needs an object path"},
        {"1 jump Menu\n", "s:1: unknown step 'jump' (press, type, endedit or quit)"},
        {"-1 quit\n", "s:1: a step starts with its time in seconds"},
        {"1x quit\n", "s:1: a step starts with its time in seconds"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(app::UiScript::Parse(c.text, "s", error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(UiScriptTest, StepsRunInTimeOrderAgainstTheScene) {
    engine::Engine e;
    auto& scene = e.CreateEmptyScene("Menu");
    auto& root = scene.CreateObject("Canvas");
    int presses = 0;
    std::string ended;
    root.CreateChild("Play").AddComponent<engine::ui::Button>().onClick.AddListener([&] { ++presses; });
    root.CreateChild("Name").AddComponent<engine::ui::InputField>().onEndEdit.AddListener(
        [&](const std::string& t) { ended = t; });
    std::string error;
    auto script = app::UiScript::Parse("2 quit\n0.5 type Canvas/Name Ana Lee\n0.6 endedit Canvas/Name\n"
                                       "0.2 press Canvas/Play\n0.3 press Canvas/Missing\n",
                                       "s", error);
    ASSERT_TRUE(script) << error;
    engine::LogCapture log;
    bool quit = false;
    int frames = 0;
    while (!quit && frames++ < 600) {
        e.Tick(1.0f / 60);
        quit = script->RunDue(engine::Time::unscaledTime());
    }
    EXPECT_TRUE(quit);
    EXPECT_NEAR(engine::Time::unscaledTime(), 2.0, 0.02);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(ended, "Ana Lee");
    // The missing element is reported with its line, and the run goes on.
    bool reported = false;
    for (const auto& l : log.Lines()) reported |= l.text.rfind("SCRIPT: line 5: ", 0) == 0;
    EXPECT_TRUE(reported);
}

}  // namespace
