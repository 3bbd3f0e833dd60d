/*
 * Drives a small screen through UiDriver, which finds objects by slash-separated path and acts on
 * them as a player would. Calls that act return a UiResult that is false on refusal and carries a
 * message naming the path and the cause. The tests check the effect on the control, the listeners'
 * logs and the wording of refusals. Press goes to the button directly, while Tap also needs the
 * button to be uncovered at its place on screen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CircularScrollList.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiDriver.h"

using namespace engine::ui;
using engine::SceneObject;
using engine::Vec2;

namespace {

// A garage screen: a buy button with its price label, a name field, a volume slider, a quality
// drop-down, a toggle and a list of bikes.
class Driver : public uitest::UiFixture {
protected:
    // Builds the tree in full and then ticks once, so each test starts from a screen that has
    // already run a frame. Listeners capture this, which is fine as long as the fixture outlives
    // their last call.
    Driver() {
        auto& canvas = MakeCanvas("Canvas");
        garage = &MakeFullScreen(canvas, "Garage");
        auto& buyObj = MakeElement(*garage, "BuyButton", {.5f, .2f}, {200, 80});
        buyObj.AddComponent<Image>();
        buy = &buyObj.AddComponent<Button>();
        buy->onClick.AddListener([this] { ++buys; });
        MakeFullScreen(buyObj, "Price").AddComponent<Text>("1500");
        // Never pressed, but the refusal for a misspelt path lists the children of Garage in
        // creation order, so adding, renaming or moving one changes that text.
        MakeElement(*garage, "BackButton", {0, 1}, {100, 60}, {60, -40}).AddComponent<Button>();

        auto& nameObj = MakeElement(canvas, "Name", {.5f, .9f}, {400, 60});
        name = &nameObj.AddComponent<InputField>();
        name->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
        MakeElement(canvas, "Volume", {.5f, .8f}, {400, 40}).AddComponent<Slider>();
        auto& quality =
            MakeElement(canvas, "Quality", {.2f, .8f}, {200, 40}).AddComponent<Dropdown>();
        quality.AddOptions({"Low", "Medium", "High"});
        MakeElement(canvas, "AutoAccel", {.8f, .8f}, {60, 60}).AddComponent<Toggle>();

        auto& bikesObj = MakeElement(canvas, "Bikes", {.5f, .5f}, {1000, 200});
        bikesObj.AddComponent<Image>();
        bikes = &bikesObj.AddComponent<CircularScrollList>();
        // All five are placed on the same point and are children of the list before the first
        // tick.
        for (int i = 0; i < 5; ++i)
            MakeElement(bikesObj, "Bike" + std::to_string(i), {.5f, .5f}, {180, 180});
        engine.Tick(1.0f / 60);
    }

    // Plain pointers into the scene, which owns the objects; they are null only until the
    // constructor body has set them.
    SceneObject* garage = nullptr;
    Button* buy = nullptr;
    InputField* name = nullptr;
    CircularScrollList* bikes = nullptr;
    int buys = 0;
    std::vector<std::string> ended;
    UiDriver ui;
};

}  // namespace

TEST_F(Driver, PressesAButtonByPathAndReadsLabels) {
    EXPECT_TRUE(ui.Press("Canvas/Garage/BuyButton"));
    EXPECT_EQ(buys, 1);
    EXPECT_EQ(ui.Text("Canvas/Garage/BuyButton/Price"), "1500");
    // The button object has no Text itself, so the read falls through to the one on its child
    // Price.
    EXPECT_EQ(ui.Text("Canvas/Garage/BuyButton"), "1500") << "a button reads as its label";
    EXPECT_TRUE(ui.IsActive("Canvas/Garage/BuyButton"));
    EXPECT_TRUE(ui.Tap("Canvas/Garage/BuyButton"));
    EXPECT_EQ(buys, 2);
}

TEST_F(Driver, RefusesAnInactiveButtonNamingThePath) {
    // Only the parent is switched off. The button's own flag stays on, so the message has to name
    // the ancestor that is responsible.
    garage->SetActive(false);
    engine::LogCapture cap;
    const UiResult r = ui.Press("Canvas/Garage/BuyButton");
    EXPECT_FALSE(r);
    EXPECT_EQ(buys, 0);
    EXPECT_NE(r.message.find("\"Canvas/Garage/BuyButton\" is not active"), std::string::npos)
        << r.message;
    EXPECT_NE(r.message.find("\"Canvas/Garage\" is switched off"), std::string::npos) << r.message;
    EXPECT_TRUE(cap.Contains("UI: " + r.message));
    EXPECT_FALSE(ui.IsActive("Canvas/Garage/BuyButton"));
    // Exists looks only for the path, so an inactive object still counts, unlike with IsActive.
    EXPECT_TRUE(ui.Exists("Canvas/Garage/BuyButton"));
}

TEST_F(Driver, RefusalMessagesSayWhatIsWrong) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        const char* path;
        std::string expected;
    };
    // Stays null until the fifth case runs its setup, which captures it by reference; the reset in
    // the loop must therefore check it.
    CanvasGroup* group = nullptr;
    const Case cases[] = {
        {"misspelt child", [] {}, "Canvas/Garage/BuyButon",
         "\"Canvas/Garage\" has no child \"BuyButon\" (children: \"BuyButton\" \"BackButton\")"},
        {"missing root", [] {}, "Canvass/Garage", "there is no root object \"Canvass\""},
        {"not a button", [] {}, "Canvas/Garage", "\"Canvas/Garage\" has no button"},
        {"not interactable", [this] { buy->interactable = false; }, "Canvas/Garage/BuyButton",
         "the button \"Canvas/Garage/BuyButton\" is not interactable"},
        {"group not interactable",
         [&] {
             group = &garage->AddComponent<CanvasGroup>();
             group->interactable = false;
         },
         "Canvas/Garage/BuyButton",
         "is not interactable (its canvas group \"Canvas/Garage\" is not)"},
        {"disabled", [this] { buy->setEnabled(false); }, "Canvas/Garage/BuyButton",
         "the button \"Canvas/Garage/BuyButton\" is disabled"},
    };
    for (const auto& c : cases) {
        // The cases share one button and run in order, so each starts by undoing the earlier ones.
        // Without this, the "disabled" case would still have the group's refusal in play.
        buy->interactable = true;
        buy->setEnabled(true);
        if (group) group->interactable = true;
        c.setup();
        const UiResult r = ui.Press(c.path);
        EXPECT_FALSE(r) << c.what;
        // A substring match, so a case gives only the part of the message that it is about.
        EXPECT_NE(r.message.find(c.expected), std::string::npos) << c.what << ": " << r.message;
        EXPECT_EQ(ui.lastError(), r.message) << c.what;
    }
    EXPECT_EQ(buys, 0);
}

TEST_F(Driver, TypesAndEndsTheEditOnce) {
    EXPECT_TRUE(ui.Type("Canvas/Name", "Ace"));
    // Typing appends and keeps the edit open: "Ace" and "s" make "Aces", and Backspace brings back
    // "Ace". Nothing is reported until EndEdit.
    EXPECT_TRUE(ui.Type("Canvas/Name", "s"));
    EXPECT_TRUE(ui.Backspace("Canvas/Name"));
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(ui.EndEdit("Canvas/Name"));
    EXPECT_EQ(ended, std::vector<std::string>{"Ace"});
    EXPECT_EQ(ui.Text("Canvas/Name"), "Ace");
    EXPECT_FALSE(ui.EndEdit("Canvas/Name")) << "nothing is being edited any more";
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(Driver, SetsSliderToggleAndDropdown) {
    EXPECT_TRUE(ui.SetSlider("Canvas/Volume", 0.4f));
    EXPECT_FLOAT_EQ(ui.Find("Canvas/Volume")->GetComponent<Slider>()->value(), 0.4f);
    EXPECT_TRUE(ui.SetToggle("Canvas/AutoAccel", true));
    EXPECT_TRUE(ui.Find("Canvas/AutoAccel")->GetComponent<Toggle>()->isOn());
    EXPECT_TRUE(ui.SelectDropdown("Canvas/Quality", "High"));
    EXPECT_EQ(ui.Text("Canvas/Quality"), "High");
    // This overload takes an index. With three options the valid ones are 0 to 2, so 3 is the
    // first value past the end.
    const UiResult r = ui.SelectDropdown("Canvas/Quality", 3);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.message, "the drop-down \"Canvas/Quality\" has no option 3 (it has 3)");
    // The path resolves, but the object there has no Slider, so the call is refused and not
    // ignored.
    EXPECT_FALSE(ui.SetSlider("Canvas/Garage/BuyButton", 1.0f));
}

TEST_F(Driver, DragsTheListAndLetsItSettle) {
    EXPECT_TRUE(ui.Drag("Canvas/Bikes/Bike0", {-420, 0}));  // from an item: the list takes the drag
    // The release is part of the Drag call, so the flag is set before the test runs any frames of
    // its own.
    EXPECT_TRUE(bikes->isDragEnded);
    // The list needs frames after the release to come to rest; the centred item is read only then.
    RunFor(0.5f);
    EXPECT_EQ(bikes->GetCenteredContentID(), 2);
    bikes->interactable = false;
    EXPECT_FALSE(ui.Drag("Canvas/Bikes", {-200, 0}));
}

TEST_F(Driver, TapIsRefusedWhenSomethingCoversTheButton) {
    // Created last under the canvas, so it lies above Garage and everything in it.
    auto& prompt = MakeFullScreen(*ui.Find("Canvas"), "Prompt");
    prompt.AddComponent<Image>();
    const UiResult r = ui.Tap("Canvas/Garage/BuyButton");
    EXPECT_FALSE(r);
    EXPECT_NE(r.message.find("covered by \"Canvas/Prompt\""), std::string::npos) << r.message;
    EXPECT_EQ(buys, 0);
    EXPECT_TRUE(ui.Press("Canvas/Garage/BuyButton")) << "Press goes straight to the button";
}
