// Opening links (which are refused, which are logged, which reach the handler and how), quitting,
// the quality level, the screen settings and the system language.
#include "platform/device/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/device/LinkCheck.h"
#include "platform/device/QualitySettings.h"
#include "platform/device/Screen.h"
#include "platform/runtime/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The launcher is handed to Application as a unique_ptr, so the test could not look inside it
// afterwards. It writes through a pointer into a vector the fixture owns, and that vector has to
// outlive it. Launch reports success, so OpenURL treats the link as handed over.
struct RecordingLauncher : LinkLauncher {
    std::vector<std::string>* launched;
    explicit RecordingLauncher(std::vector<std::string>* out) : launched(out) {}
    bool Launch(const std::string& url) override {
        launched->push_back(url);
        return true;
    }
};

// Application keeps its launcher, headless flag and opened links in static state shared by every
// test in the process. The fixture therefore resets them on both sides of each test. Headless mode
// stays on until a test turns it off, so a test that expects the launcher to be called must do
// that first.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::ClearOpenedLinks();
        Application::SetLinkLauncher(std::make_unique<RecordingLauncher>(&launched));
    }
    void TearDown() override {
        // ApplicationTest expects a headless process, so a test that switched to windowed mode
        // must not leave it that way.
        Application::SetHeadless(true);
        // The recording launcher points into `launched`, which dies with the fixture, so it is
        // replaced before that happens.
        Application::SetLinkLauncher(nullptr);
        Application::ClearOpenedLinks();
    }
    std::vector<std::string> launched;
};

TEST_F(LinkTest, LinksOutsideTheWebAndStoreSchemesAreRefusedWithTheReason) {
    Application::SetHeadless(false);  // refusals must hold for real runs, not only headless ones
    struct Case {
        std::string url;
        std::string reason;
    };
    // Some links break several rules, and the expected reason fixes which check wins. "-x" has no
    // scheme either but is reported for its dash, and the link with a newline also holds spaces
    // but is reported for the control character. The long link is 20 + 2100 = 2120 characters,
    // over the limit of 2048.
    const Case cases[] = {
        {"file:///etc/passwd", "links with the scheme 'file' are not opened"},
        {"javascript:alert(1)", "links with the scheme 'javascript' are not opened"},
        {"-x", "the link starts with '-'"},
        {"--help", "the link starts with '-'"},
        {"https://example.com/\nrm -rf ~", "the link contains control characters"},
        {"https://example.com/\x7f", "the link contains control characters"},
        {"", "the link is empty"},
        {"example.com/privacy", "the link has no scheme"},
        {"ftp://example.com", "links with the scheme 'ftp' are not opened"},
        {"https://", "the link has no host"},
        {"https:example.com", "the link has no '//' after its scheme"},
        {"market://", "the link names no store page"},
        {"https://exa mple.com", "the link contains characters a URL cannot hold unescaped"},
        {"https://example.com/\"quoted\"",
         "the link contains characters a URL cannot hold unescaped"},
        {"https://example.com/caf\xc3\xa9",
         "the link contains characters a URL cannot hold unescaped"},
        {"https://example.com/%zz", "the link has a broken percent escape"},
        {"https://example.com/" + std::string(2100, 'a'),
         "the link is longer than 2048 characters"},
    };
    for (const Case& c : cases) {
        // Only the first 60 characters go into the trace, which keeps the 2120-character link from
        // flooding a failure message.
        SCOPED_TRACE(c.url.substr(0, 60));
        // A fresh capture for each case makes the count of one line below belong to this link
        // alone.
        LogCapture cap;
        EXPECT_FALSE(Application::OpenURL(c.url));
        // This has to be an ASSERT, since the next line indexes the first entry.
        ASSERT_EQ(cap.Lines().size(), 1u);
        const LogLine line = cap.Lines()[0];
        EXPECT_EQ(line.level, LogLevel::Error);
        // rfind with start position 0 can only match at the beginning, so this is a starts-with
        // test.
        EXPECT_EQ(line.text.rfind("DEVICE: refused to open link \"", 0), 0u) << line.text;
        EXPECT_NE(line.text.find(": " + c.reason), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find('\n'), std::string::npos);  // the log line cannot be split
    }
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(Application::openedLinks().empty());
}

TEST_F(LinkTest, HeadlessRunsLogAcceptedLinksInsteadOfOpeningThem) {
    const std::string links[] = {"https://example.com/privacy?lang=en#top",
                                 "market://details?id=com.example.racer", "HTTP://Example.com",
                                 "https://example.com/a%20b"};
    for (const std::string& url : links) {
        LogCapture cap;
        EXPECT_TRUE(Application::OpenURL(url)) << url;
        EXPECT_TRUE(cap.Contains("DEVICE: headless run, not opening link " + url));
    }
    EXPECT_TRUE(launched.empty());
    // An accepted link is counted as opened even though nothing was launched, so a headless run
    // can still be asked which links the game wanted.
    EXPECT_EQ(Application::openedLinks().size(), std::size(links));
}

TEST_F(LinkTest, WindowedRunsHandTheLinkToTheHandlerUnchanged) {
    Application::SetHeadless(false);
    const std::string url = "https://example.com/game?id=7&ref=menu";
    EXPECT_TRUE(Application::OpenURL(url));
    // Comparing the whole vector checks two things at once: the handler was called exactly once,
    // and the query with its '&' arrived unaltered.
    EXPECT_EQ(launched, std::vector<std::string>{url});
}

TEST_F(LinkTest, HandlerProgramGetsTheLinkAsOneArgumentWithNoShellInBetween) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    const fs::path dir = fs::temp_directory_path() / ("redline-link-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "args";
    const fs::path handler = dir / "fake-open";
    {
        // The inner scope closes the stream before the script is started; Linux refuses to execute
        // a file that is still open for writing.
        std::ofstream script(handler);
        // The script writes its argument count and first argument to a temporary name and then
        // renames it. The file the test waits for thus appears complete or not at all.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << ".tmp'\nmv '"
               << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(handler, fs::perms::owner_all);
    Application::SetLinkLauncher(MakeProgramLauncher(handler.string()));
    Application::SetHeadless(false);

    // Text a shell would act on: command substitution, separators, quotes.
    const std::string url = "https://example.com/a;b&c=$(touch%20pwned)'x'*";
    ASSERT_TRUE(Application::OpenURL(url));
    // The handler is a separate process and may finish after OpenURL returns, so its output is
    // polled for, up to 500 × 10 ms = 5 seconds.
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(out));
    std::stringstream got;
    got << std::ifstream(out).rdbuf();
    // The leading 1 is the argument count: a link split at ';' or a quote would change either the
    // count or the text.
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    fs::remove_all(dir);
}

TEST_F(LinkTest, HandlerThatCannotStartIsReportedAndTheLinkNotCounted) {
    Application::SetLinkLauncher(MakeProgramLauncher("/nonexistent/redline-open"));
    Application::SetHeadless(false);
    LogCapture cap;
    // The failed start has to be known before OpenURL returns, because it decides both the result
    // and whether the link is counted.
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    EXPECT_TRUE(
        cap.Contains("DEVICE: cannot start /nonexistent/redline-open to open a link: No such "
                     "file or directory"));
    EXPECT_TRUE(Application::openedLinks().empty());
}

TEST(ApplicationTest, QuitOnlyRaisesAFlagForTheRunLoop) {
    Application::ClearQuitRequest();
    EXPECT_FALSE(Application::quitRequested());
    LogCapture cap;
    Application::Quit();
    // The second call checks that a repeated request is not logged again.
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(cap.Count("DEVICE: quit requested"), 1u);
    Application::ClearQuitRequest();
    EXPECT_TRUE(Application::isHeadless());  // until the windowed loop says otherwise
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
}

TEST(ApplicationTest, SystemLanguageFollowsTheLocaleEnvironment) {
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The optional tells a variable that was unset from one set to an empty string, so each can be
    // put back as it was. The value is copied because later setenv and unsetenv calls may
    // invalidate the pointer from getenv.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* v : vars) {
        const char* now = std::getenv(v);
        saved.emplace_back(v, now ? std::optional<std::string>(now) : std::nullopt);
        ::unsetenv(v);
    }
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Unknown);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::German);
    ::setenv("LC_ALL", "pt_BR", 1);  // LC_ALL overrides LANG
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Portuguese);
    ::setenv("LC_ALL", "C", 1);
    // LANG still says German here, so an LC_ALL of "C" gives Unknown and does not fall through to
    // the next variable.
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Unknown);
    for (const auto& [name, value] : saved) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
}

TEST(QualitySettingsTest, LevelsAreClampedIntoTheListWithALogLine) {
    // This is a copy, so it still holds the original six names after SetNames replaces the list.
    const auto defaults = QualitySettings::names();
    ASSERT_EQ(defaults.size(), 6u);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);  // "High" until someone chooses

    // The counter is shared by the whole process, so the test compares against its starting value
    // and not a fixed number.
    const uint64_t changes = QualitySettings::changeCount();
    QualitySettings::SetQualityLevel(1, false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_FALSE(QualitySettings::lastApplyExpensiveChanges());
    EXPECT_EQ(QualitySettings::changeCount(), changes + 1);

    LogCapture cap;
    QualitySettings::SetQualityLevel(9);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    EXPECT_TRUE(cap.Contains("QUALITY: there is no quality level 9 (0 to 5); using 5 \"Ultra\""));
    QualitySettings::SetQualityLevel(-2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);

    QualitySettings::SetQualityLevel(5);
    QualitySettings::SetNames({"Fast", "Pretty"});
    // Shrinking the list pulls the current level in with it: level 5 of six becomes index 1, the
    // last of two.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    QualitySettings::SetNames({});
    // An empty list is ignored and the two names stay, so there is still an entry for the current
    // level to refer to.
    EXPECT_EQ(QualitySettings::names().size(), 2u);

    QualitySettings::SetNames(defaults);
    QualitySettings::SetQualityLevel(3);
}

TEST(ScreenTest, SleepTimeoutAndSizeRefuseImpossibleValues) {
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);
    Screen::setSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    LogCapture cap;
    Screen::setSleepTimeout(-7);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    Screen::SetSize(1920, 1080);
    // One bad dimension refuses the whole call: the height stays 1080 and does not become 600.
    Screen::SetSize(0, 600);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    // One line for each refused call; the accepted settings log nothing.
    EXPECT_EQ(cap.Lines().size(), 2u);
    Screen::setSleepTimeout(SleepTimeout::SystemSetting);
    Screen::SetSize(1280, 720);
}

}  // namespace
