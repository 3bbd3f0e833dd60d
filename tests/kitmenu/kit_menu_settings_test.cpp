// The kit front end's settings screen, and checking the kit content file.
#include <fstream>
#include <sstream>
#include "KitMenuFixture.h"

#include "platform/runtime/Paths.h"

namespace kittest {
namespace {

// Checks the round trip of each setting, from its control to its stored key and, after the scene
// is loaded again, back to the control, including what a start may write and how values are
// limited. The fixture only adds a way to reach the toggles. The KitContent tests need no scene:
// they hand text to ParseKitContent and compare the entries it keeps and the error text it fills
// in. Their bad files are made by altering one detail of a valid entry.
class KitSettingsTest : public KitMenuTest {
protected:
    // The scene must be open and the name must exist in the settings panel, as the object found is
    // used at once. The panel itself may be hidden: the fresh-install test reads toggles without
    // opening it. The type is written with its namespace because the method has the same name.
    engine::ui::Toggle& Toggle(const char* name) {
        return *ui.Find(std::string("KitCanvas/Settings/") + name)
                    ->GetComponent<engine::ui::Toggle>();
    }
};

TEST_F(KitSettingsTest, AFreshInstallShowsTheDefaultsAndStoresOnlyTheEnginesQualityLevel) {
    Open();
    EXPECT_FLOAT_EQ(menu->masterVolume->value(), 1.0f);
    EXPECT_EQ(menu->graphicLevel->value(), engine::QualitySettings::GetQualityLevel());
    EXPECT_EQ(menu->playerName->text(), "");
    EXPECT_FALSE(Toggle("TouchSteer").isOn());
    EXPECT_FALSE(Toggle("TiltSteer").isOn());
    EXPECT_FALSE(Toggle("AutoAccel").isOn());
    // The drop-down starts on its first entry, the engine on "High": wiring stores the level.
    EXPECT_EQ(store->GetInt(Keys::GraphicLevel, -1), 3);
    // HasKey is asked because a getter could return its fallback and hide whether a default had
    // been written.
    for (auto key :
         {Keys::MasterVolume, Keys::PlayerName, Keys::MobileControlType, Keys::AutoAcceleration})
        EXPECT_FALSE(store->HasKey(key)) << key;
}

TEST_F(KitSettingsTest, EachControlStoresItsValueAndTheNextStartRestoresItWithoutWriting) {
    Open();
    Press("TopBar/SettingsButton");
    // Entry 1 differs from level 3, which SetUp gives the engine, so both the key and the engine
    // have to change.
    ASSERT_TRUE(ui.SelectDropdown("KitCanvas/Settings/Quality", 1));
    EXPECT_EQ(store->GetInt(Keys::GraphicLevel), 1);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
    ASSERT_TRUE(ui.SetSlider("KitCanvas/Settings/Volume", 0.4f));
    EXPECT_FLOAT_EQ(store->GetFloat(Keys::MasterVolume), 0.4f);
    ASSERT_TRUE(ui.Type("KitCanvas/Settings/PlayerName", "Ada"));
    ASSERT_TRUE(ui.EndEdit("KitCanvas/Settings/PlayerName"));
    EXPECT_EQ(store->GetString(Keys::PlayerName), "Ada");
    Press("Settings/TiltSteer");
    EXPECT_EQ(store->GetString(Keys::MobileControlType), "Tilt");
    Press("Settings/AutoAccel");
    EXPECT_EQ(store->GetString(Keys::AutoAcceleration), "True");

    engine::QualitySettings::SetQualityLevel(4);  // what the engine had before the next start
    // Counted before the reload: a key added by the restore raises the count, and the value checks
    // at the end catch one overwritten with something else.
    const size_t keys = store->KeyCount();
    engine::LogCapture log;
    Open();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1) << "applied at start";
    EXPECT_FLOAT_EQ(menu->masterVolume->value(), 0.4f);
    EXPECT_EQ(menu->playerName->text(), "Ada");
    EXPECT_TRUE(Toggle("TiltSteer").isOn());
    EXPECT_FALSE(Toggle("TouchSteer").isOn());
    EXPECT_TRUE(Toggle("AutoAccel").isOn());
    EXPECT_EQ(store->KeyCount(), keys);
    EXPECT_FLOAT_EQ(store->GetFloat(Keys::MasterVolume), 0.4f);
    EXPECT_EQ(store->GetString(Keys::MobileControlType), "Tilt");
}

// Every write that would change the file fails while another connection holds its write lock, so
// the errors show what a start changes: with everything stored, nothing.
TEST_F(KitSettingsTest, TheRestoreAtStartChangesNothingStored) {
    // The graphics level belongs in this set, since a start without it stores the engine's level,
    // as the fresh-install test shows.
    store->SetInt(Keys::TotalCoins, 10);
    store->SetFloat(Keys::MasterVolume, 0.3f);
    store->SetString(Keys::PlayerName, "Ada");
    store->SetString(Keys::MobileControlType, "Tilt");
    store->SetString(Keys::AutoAcceleration, "True");
    store->SetInt(Keys::GraphicLevel, 2);
    // Anything this first start writes happens before the lock and the log capture, so only the
    // second start is judged.
    Open();
    storetest::RawDb other(dir.File("prefs.sqlite"));
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write, and
    // still lets the game's connection read its settings.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    engine::LogCapture log;
    Open();
    // Nothing was written under the lock, so this only releases it.
    other.Exec("ROLLBACK");
    std::vector<std::string> failed;
    for (const engine::LogLine& line : log.Lines())
        if (line.text.rfind("STORE: ", 0) == 0) failed.push_back(line.text);
    // The message is evaluated only when the check fails, and then the list has an entry, so
    // front() is valid.
    EXPECT_TRUE(failed.empty()) << failed.front();
    EXPECT_TRUE(Toggle("TiltSteer").isOn());
    EXPECT_FLOAT_EQ(menu->masterVolume->value(), 0.3f);
}

TEST_F(KitSettingsTest, TheSteeringTogglesAlwaysSelectTheirModeAndNeverCallEachOther) {
    Open();
    Press("TopBar/SettingsButton");
    Press("Settings/TouchSteer");
    EXPECT_EQ(store->GetString(Keys::MobileControlType), "Touch");
    EXPECT_TRUE(Toggle("TouchSteer").isOn());
    Press("Settings/TouchSteer");  // switching it off selects touch again
    EXPECT_EQ(store->GetString(Keys::MobileControlType), "Touch");
    EXPECT_TRUE(Toggle("TouchSteer").isOn());
    EXPECT_FALSE(Toggle("TiltSteer").isOn());
    // Choosing tilt switches the touch toggle off. If that ran the touch toggle's own handler,
    // which selects touch even when switched off, the key would end up as Touch.
    Press("Settings/TiltSteer");
    EXPECT_EQ(store->GetString(Keys::MobileControlType), "Tilt");
    EXPECT_FALSE(Toggle("TouchSteer").isOn());
    EXPECT_TRUE(Toggle("TiltSteer").isOn());
}

TEST_F(KitSettingsTest, AnEmptyNameIsStored) {
    store->SetString(Keys::PlayerName, "Ada");
    Open();
    Press("TopBar/SettingsButton");
    // Three deletions, one for each letter of the stored name.
    ASSERT_TRUE(ui.Backspace("KitCanvas/Settings/PlayerName", 3));
    ASSERT_TRUE(ui.EndEdit("KitCanvas/Settings/PlayerName"));
    EXPECT_TRUE(store->HasKey(Keys::PlayerName));
    // The fallback "x" would come back if the key were missing, so this tells a stored empty name
    // from no name.
    EXPECT_EQ(store->GetString(Keys::PlayerName, "x"), "");
}

TEST_F(KitSettingsTest, TheMasterVolumeIsHeldBetweenZeroAndOne) {
    // Outside the range on purpose: the slider has to come up at 1, not at the stored 3.5.
    store->SetFloat(Keys::MasterVolume, 3.5f);
    Open();
    EXPECT_FLOAT_EQ(menu->masterVolume->value(), 1.0f);
    menu->masterVolume->SetRange(0.0f, 2.0f);  // a slider configured wider than the key
    // The widened slider accepts 1.7 itself, so the stored 1.0 shows that the limit is applied on
    // the way to the store as well.
    menu->masterVolume->SetValue(1.7f);
    EXPECT_FLOAT_EQ(store->GetFloat(Keys::MasterVolume), 1.0f);
    // A value inside the range is stored unchanged.
    menu->masterVolume->SetValue(0.25f);
    EXPECT_FLOAT_EQ(store->GetFloat(Keys::MasterVolume), 0.25f);
}

// ---- content file --------------------------------------------------------------------------

TEST(KitContent, TheShippedFileHoldsTheKitsVehiclesTracksAndOffersWithoutProblems) {
    std::ifstream in(engine::Paths::AssetPath("config/kit.json"));
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    // Starts empty and has to stay so: a problem with any entry of the shipped file would be
    // reported here.
    std::string error;
    const scenes::KitContent c = scenes::ParseKitContent(text.str(), "kit.json", error);
    EXPECT_EQ(error, "");
    std::vector<std::string> vehicles, tracks;
    for (const auto& v : c.vehicles) vehicles.push_back(v.resourceName);
    for (const auto& t : c.tracks) {
        tracks.push_back(t.sceneName);
        EXPECT_EQ(t.name, t.sceneName);
    }
    // The order counts too: SelectedVehicle stores a list position, so moving an entry would hand
    // a player's stored choice to another vehicle.
    EXPECT_EQ(vehicles, (std::vector<std::string>{"Brasca", "Ostrel", "Kivra", "Tamber"}));
    EXPECT_EQ(tracks, (std::vector<std::string>{"HarbourLoop", "CanyonRun", "PineValley"}));
    EXPECT_GE(c.colours.size(), 2u);
    EXPECT_GE(c.rims.size(), 2u);
}

// Each argument is the inside of a JSON array: entries joined by commas, or an empty string for an
// empty list. The rims stay empty in these files.
std::string KitFile(const std::string& vehicles, const std::string& tracks,
                    const std::string& colours) {
    return R"({"vehicles": [)" + vehicles + R"(], "tracks": [)" + tracks + R"(], "colours": [)" +
           colours + R"(], "rims": []})";
}
// This car and the track below are valid as they stand, so a case that alters one detail has just
// that problem. With searches for exact text, so a change of spacing or values here must be
// repeated in the cases.
const std::string kCar = R"({"name": "Brasca", "resourceName": "Brasca", "kind": "car", "price": 0,
    "owned": true, "speed": 0.5, "acceleration": 0.5, "handling": 0.5, "braking": 0.5})";
const std::string kTrack = R"({"name": "Loop", "sceneName": "Loop", "length": "1 km",
    "raceType": "Circuit", "difficulty": "Meduim", "laps": 3, "opponents": 2, "price": 0, "owned": true})";
// Works on a copy and replaces only the first match. The text must occur, or replace throws
// std::out_of_range. Callers include the field's name in it: "Brasca" alone appears twice in kCar,
// while the quoted "name" field with that value appears once.
std::string With(std::string entry, const std::string& from, const std::string& to) {
    entry.replace(entry.find(from), from.size(), to);
    return entry;
}

TEST(KitContent, ABadEntryIsLeftOutWithOneErrorAndTheRestIsKept) {
    const struct {
        const char* what;
        std::string file;
        const char* problem;
        // How many entries of each list must be left after parsing. For the two colours that share
        // ID 3 this is 1, and for the car with speed 1.5 it is 0 vehicles while the track stays.
        size_t vehicles, tracks, colours;
    } cases[] = {
        {"a track named like a vehicle",
         KitFile(kCar, kTrack + "," + With(kTrack, R"("name": "Loop")", R"("name": "Brasca")"), ""),
         "used twice", 1, 1, 0},
        {"a name starting with a digit",
         KitFile(kCar + "," + With(kCar, R"("name": "Brasca")", R"("name": "7Up")"), kTrack, ""),
         "must not start with a digit", 1, 1, 0},
        {"two colours with one ID",
         KitFile(kCar, kTrack,
                 R"({"id": 3, "name": "A", "price": 0, "colour": [1, 0, 0]},
                    {"id": 3, "name": "B", "price": 5, "colour": [0, 1, 0]})"),
         "'id' 3 is used twice", 1, 1, 1},
        {"a stat above 1", KitFile(With(kCar, R"("speed": 0.5)", R"("speed": 1.5)"), kTrack, ""),
         "'speed'", 0, 1, 0},
        {"an unknown race type",
         KitFile(kCar, With(kTrack, R"("raceType": "Circuit")", R"("raceType": "Derby")"), ""),
         "'raceType' Derby", 1, 0, 0},
        {"a misspelt field", KitFile(kCar, With(kTrack, R"("laps")", R"("lapz")"), ""), "'laps'", 1,
         0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // The second argument only names the source in messages; the text comes from the case, and
        // no file is opened under that name by the test.
        const scenes::KitContent content = scenes::ParseKitContent(c.file, "kit.json", error);
        // The prefix and the problem are looked for separately, so the wording between them can
        // change without breaking the cases.
        EXPECT_NE(error.find("KIT: kit.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_EQ(content.vehicles.size(), c.vehicles);
        EXPECT_EQ(content.tracks.size(), c.tracks);
        EXPECT_EQ(content.colours.size(), c.colours);
    }
}

// When the text cannot be read as an object there is no entry to keep, so the lists come back
// empty and the error speaks of the file as a whole.
TEST(KitContent, AFileThatIsNotJsonGivesOneErrorAndNoContent) {
    std::string error;
    const scenes::KitContent c = scenes::ParseKitContent("{ not json", "kit.json", error);
    EXPECT_NE(error.find("is not a JSON object"), std::string::npos);
    EXPECT_TRUE(c.vehicles.empty());
    EXPECT_TRUE(c.tracks.empty());
}

}  // namespace
}  // namespace kittest
