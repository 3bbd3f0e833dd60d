// Resources by path: registered object templates, text files from the asset folder, and paths
// that lead nowhere or try to leave the asset folder.
#include "platform/resources/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/SceneObject.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Loads resources by path from a registry in memory and from text files in a temporary asset
// folder. The registry and the asset folder setting are shared by the whole process, so SetUp and
// TearDown both reset them around each test. A test registers an object or writes a file, then
// checks what the load returns and which lines were logged meanwhile. A failed load is reported as
// an empty result plus an error line, not as an exception.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, so two tests of one run do not find each
        // other's files.
        assets =
            fs::temp_directory_path() /
            ("redline-res-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(assets / "text");
        Paths::SetAssetDir(assets.string());
        Resources::Clear();
    }
    void TearDown() override {
        Resources::Clear();
        Paths::SetAssetDir("");
        fs::remove_all(assets);
    }
    void WriteText(const std::string& name, const std::string& content) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before any load. Binary mode keeps line ends and the byte order mark exactly as
        // given.
        std::ofstream(assets / "text" / (name + ".txt"), std::ios::binary) << content;
    }
    fs::path assets;
};

TEST_F(ResourcesTest, RegisteredTemplateLoadsByPathAndBuildsItsObject) {
    Resources::RegisterTemplate("PlayerVehicles/1", ObjectTemplate{"Bike", [](SceneObject& root) {
                                                                       root.CreateChild("Wheel");
                                                                   }});
    // Instantiate is given no scene, so an engine with a current scene has to exist before it is
    // called.
    Engine engine;
    engine.CreateEmptyScene("S");
    auto tmpl = Resources::Load<ObjectTemplate>("PlayerVehicles/1");
    ASSERT_TRUE(tmpl);
    SceneObject& bike = Object::Instantiate(*tmpl);
    EXPECT_EQ(bike.name(), "Bike(Clone)");
    EXPECT_NE(bike.Find("Wheel"), nullptr);
}

TEST_F(ResourcesTest, MissingOrMistypedResourceIsNullWithAnErrorLine) {
    // This path exists but holds text, so asking for a template there must be reported differently
    // from a path with nothing registered.
    Resources::Register("PlayerVehicles/2", TextAsset{"2", "not a bike"});
    // Capturing starts after the registration, so the collected lines come from the two loads.
    LogCapture cap;
    EXPECT_EQ(Resources::Load<ObjectTemplate>("PlayerVehicles/9"), nullptr);
    EXPECT_TRUE(cap.Contains("RESOURCES: nothing is registered at 'PlayerVehicles/9'"));
    EXPECT_EQ(Resources::Load<ObjectTemplate>("PlayerVehicles/2"), nullptr);
    EXPECT_TRUE(
        cap.Contains("RESOURCES: 'PlayerVehicles/2' is not a resource of the requested type"));
    for (const LogLine& line : cap.Lines()) EXPECT_EQ(line.level, LogLevel::Error);
}

TEST_F(ResourcesTest, TextComesFromTheAssetFolderWithoutAByteOrderMark) {
    // The first three bytes are the UTF-8 byte order mark. They are dropped, while the mixed line
    // ends after them come back unchanged.
    WriteText("RacerNames", "\xEF\xBB\xBFNova\nKade\r\nRio\n");
    auto text = Resources::LoadText("RacerNames");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "Nova\nKade\r\nRio\n");
    // The typed load falls back to the file as well, though nothing was registered, and names the
    // asset after its path.
    auto asset = Resources::Load<TextAsset>("RacerNames");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->name, "RacerNames");
}

TEST_F(ResourcesTest, RegisteredTextWinsOverTheFile) {
    WriteText("RacerNames", "FromFile");
    Resources::Register("RacerNames", TextAsset{"RacerNames", "FromScene"});
    EXPECT_EQ(Resources::LoadText("RacerNames"), "FromScene");
    // Removing the entry brings the file back into view, so the registered text hid the file and
    // was not kept as its cached content.
    EXPECT_TRUE(Resources::Unregister("RacerNames"));
    EXPECT_EQ(Resources::LoadText("RacerNames"), "FromFile");
}

TEST_F(ResourcesTest, MissingTextNamesTheFileItLookedFor) {
    LogCapture cap;
    EXPECT_EQ(Resources::LoadText("RacerNames"), std::nullopt);
    // The message carries the resolved path, so a reader of the log can see where the file was
    // expected.
    const std::string expected = "RESOURCES: no text resource 'RacerNames' (looked for " +
                                 Paths::AssetPath("text/RacerNames.txt") + ")";
    EXPECT_TRUE(cap.Contains(expected)) << (cap.Texts().empty() ? "" : cap.Texts()[0]);
}

TEST_F(ResourcesTest, PathsThatCouldLeaveTheAssetFolderAreRefused) {
    // A file the traversals would reach if they were followed.
    std::ofstream(assets / "secret.txt") << "hidden";
    // Besides climbing out with "..", the list holds an absolute path, an empty segment, a
    // backslash, a drive prefix, a "." segment, a trailing slash, an empty path and a control
    // character.
    const char* bad[] = {"../secret", "text/../../secret", "/etc/passwd", "a//b", "a\\b",
                         "C:names",   "./RacerNames",      "names/",      "",     "bad\nname"};
    for (const char* path : bad) {
        SCOPED_TRACE(path);
        // A new capture for each path keeps the lines of earlier paths out of the checks below.
        LogCapture cap;
        EXPECT_EQ(Resources::LoadText(path), std::nullopt);
        EXPECT_EQ(Resources::Load<ObjectTemplate>(path), nullptr);
        // Fatal, because the next checks read the first line and there would be none to read.
        ASSERT_FALSE(cap.Lines().empty());
        EXPECT_NE(cap.Texts()[0].find("is not a valid resource path"), std::string::npos);
        EXPECT_EQ(cap.Texts()[0].find('\n'), std::string::npos);  // shown escaped
    }
    // Registration applies the same path rule, so a refused path does not enter the registry
    // either.
    Resources::RegisterTemplate("../escape", ObjectTemplate{"X", {}});
    EXPECT_FALSE(Resources::Exists("../escape"));
}

}  // namespace
