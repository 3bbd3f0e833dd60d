/*
 * Exercises the canvas controls through direct calls and a simulated pointer: buttons, sliders,
 * image fill, toggles, drop-downs, input fields and scroll views. The tests mostly follow one
 * pattern: build a control, attach a listener that records events, change the control, then
 * compare both its state and the recorded list. This pins down when a change is reported and when
 * it stays silent, as with clamped, repeated or refused input. Pointer positions are canvas units
 * on a 1280 by 720 screen with y growing upwards, so they must match the anchors and sizes given
 * to the elements.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiPointer.h"

using namespace engine::ui;
using engine::SceneObject;
using engine::Vec2;

namespace {

class Controls : public uitest::UiFixture {
protected:
    // Built before each test body runs; the elements of the fixture's tests hang under it,
    // directly or through a panel.
    SceneObject& canvas = MakeCanvas("Canvas");
};

}  // namespace

// --- Button ---------------------------------------------------------------------------------

TEST_F(Controls, ButtonFiresOnlyWhenItCanTakeInput) {
    auto& panel = MakeFullScreen(canvas, "Panel");
    auto& obj = MakeElement(panel, "Buy", {.5f, .5f}, {200, 80});
    auto& button = obj.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    // Shows that the button works before anything blocks it, so a refusal below is due to the
    // blocker.
    EXPECT_TRUE(button.Press());
    EXPECT_EQ(clicks, 1);

    // A way to make the button refuse input and the way to take it back. Each is undone before the
    // next is applied, so the cases are tested one at a time.
    struct Blocker {
        const char* what;
        std::function<void()> apply, undo;
    };
    // Added before the table because the lambdas hold it by reference. The press at the end of the
    // test shows that a group left interactable does not block.
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    const Blocker blockers[] = {
        {"not interactable", [&] { button.interactable = false; },
         [&] { button.interactable = true; }},
        {"button disabled", [&] { button.setEnabled(false); }, [&] { button.setEnabled(true); }},
        {"own object hidden", [&] { obj.SetActive(false); }, [&] { obj.SetActive(true); }},
        {"parent panel hidden", [&] { panel.SetActive(false); }, [&] { panel.SetActive(true); }},
        {"canvas group not interactable", [&] { group.interactable = false; },
         [&] { group.interactable = true; }},
    };
    for (const auto& b : blockers) {
        b.apply();
        EXPECT_FALSE(button.Press()) << b.what;
        EXPECT_EQ(clicks, 1) << b.what;
        b.undo();
    }
    // Fails if an undo did not bring the button back fully, which would also have made the later
    // cases meaningless.
    EXPECT_TRUE(button.Press());
    EXPECT_EQ(clicks, 2);
}

TEST_F(Controls, ButtonVisualStateFollowsPointerAndInteractable) {
    auto& obj = MakeElement(canvas, "Play", {.5f, .5f}, {200, 80});
    auto& image = obj.AddComponent<Image>();
    auto& button = obj.AddComponent<Button>();
    button.targetGraphic = &image;
    UiPointer pointer;
    // The button spans x 540..740 and y 320..400, so the first point is inside and the second far
    // outside.
    const Vec2 on{640, 360}, off{10, 10};

    EXPECT_EQ(button.visualState(), SelectionState::Normal);
    pointer.Move(on);
    EXPECT_EQ(button.visualState(), SelectionState::Highlighted);
    pointer.Down(on);
    EXPECT_EQ(button.visualState(), SelectionState::Pressed);
    EXPECT_EQ(button.CurrentTint(), button.tints.pressed);
    pointer.Up(on);
    // The pointer still rests on the button after the release, so the state falls back to
    // Highlighted, not Normal.
    EXPECT_EQ(button.visualState(), SelectionState::Highlighted);
    pointer.Move(off);
    EXPECT_EQ(button.visualState(), SelectionState::Normal);
    button.interactable = false;
    // Read straight after the field is set, with no frame or pointer event in between.
    EXPECT_EQ(button.visualState(), SelectionState::Disabled);
    EXPECT_EQ(button.CurrentTint(), button.tints.disabled);
}

// --- Slider ---------------------------------------------------------------------------------

TEST_F(Controls, SliderClampsAndReportsOnlyChanges) {
    auto& obj = MakeElement(canvas, "Volume", {.5f, .5f}, {400, 40});
    auto& slider = obj.AddComponent<Slider>();
    slider.SetRange(0, 100);
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    // One row of a sequence: each input starts from the value the row before left. The order
    // matters, as minus infinity is silent just because -5 has already brought the value to 0.
    struct Step {
        float input;
        float expected;
        bool fires;
    };
    const Step steps[] = {
        {50, 50, true},
        {50, 50, false},     // unchanged: no event
        {150, 100, true},    // clamped to the maximum
        {1e9f, 100, false},  // clamps to the same value: no event
        {-5, 0, true},
        {-std::numeric_limits<float>::infinity(), 0, false},
        {std::numeric_limits<float>::quiet_NaN(), 0, false},  // refused
        {37.25f, 37.25f, true},
    };
    // Running total of the events expected so far, so an extra event fails at the step that caused
    // it.
    size_t events = 0;
    for (const auto& s : steps) {
        slider.SetValue(s.input);
        EXPECT_EQ(slider.value(), s.expected) << "input " << s.input;
        if (s.fires) ++events;
        // ASSERT, not EXPECT: reading the last element of an empty vector below would be
        // undefined.
        ASSERT_EQ(seen.size(), events) << "input " << s.input;
        if (s.fires) {
            EXPECT_EQ(seen.back(), s.expected);
        }
    }

    // The value moves from 37.25 to 10, a real change, yet the event count has to stay the same.
    slider.SetValueWithoutNotify(10);
    EXPECT_EQ(slider.value(), 10);
    EXPECT_EQ(seen.size(), events);
}

TEST_F(Controls, SliderWholeNumbersRangeChangesAndFill) {
    auto& obj = MakeElement(canvas, "Nitro", {.5f, .5f}, {400, 40});
    auto& fillObj = MakeFullScreen(obj, "Fill");
    auto& fill = fillObj.AddComponent<Image>();
    fill.type = ImageType::Filled;
    auto& slider = obj.AddComponent<Slider>();
    slider.fillImage = &fill;
    slider.SetRange(100, 0);  // reversed: taken in order
    EXPECT_EQ(slider.minValue(), 0);
    EXPECT_EQ(slider.maxValue(), 100);
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    slider.SetValue(75);
    // The fill is the value's share of the range: 75 / 100.
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.75f);
    // The value is 75, already whole, so turning rounding on changes nothing and reports nothing.
    // The next input, 33.6, rounds to 34 and is the second event.
    slider.SetWholeNumbers(true);
    slider.SetValue(33.6f);
    EXPECT_EQ(slider.value(), 34);
    slider.SetValue(34.2f);  // rounds to the value it has: no event
    EXPECT_EQ(seen, (std::vector<float>{75, 34}));

    // Narrowing the range moves the value, and that is a change.
    slider.SetRange(0, 20);
    // 34 lies above the new maximum and is pulled down to 20, which fills the image: 20 / 20 = 1.
    EXPECT_EQ(slider.value(), 20);
    EXPECT_EQ(seen.back(), 20);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 1.0f);

    engine::LogCapture cap;
    slider.SetRange(0, std::numeric_limits<float>::infinity());
    // The refused range is dropped and the old maximum stays. An infinite one would leave the fill
    // without a usable share.
    EXPECT_EQ(slider.maxValue(), 20);
    EXPECT_TRUE(cap.Contains("UI: slider \"Canvas/Nitro\" refused a range that is not finite"));
}

TEST_F(Controls, SliderFollowsThePointer) {
    auto& obj = MakeElement(canvas, "Volume", {.5f, .5f}, {400, 40});  // x 440..840
    auto& slider = obj.AddComponent<Slider>();
    UiPointer pointer;
    pointer.Down({540, 360});
    // (540 - 440) / 400 = 0.25 of the width, and with the range left at its default that is the
    // value itself.
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    pointer.Move({740, 360});
    EXPECT_FLOAT_EQ(slider.value(), 0.75f);
    // The slider keeps the drag although the pointer is far past its right edge, and the value
    // stops at the maximum.
    pointer.Move({2000, 360});
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    pointer.Up({2000, 360});
}

TEST(ImageFill, FillAmountStaysInRange) {
    engine::Engine e;
    auto& obj = e.CreateEmptyScene("T").CreateObject("Bar");
    auto& img = obj.AddComponent<Image>();
    // The amount is held within 0..1. A NaN that got stored would fail the check below, since NaN
    // equals nothing, not even itself.
    const std::pair<float, float> cases[] = {
        {0.4f, 0.4f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (auto [in, out] : cases) {
        img.setFillAmount(in);
        EXPECT_EQ(img.fillAmount(), out) << in;
    }
}

// --- Toggle ---------------------------------------------------------------------------------

TEST_F(Controls, ToggleGroupKeepsOneOnAndReportsEachChange) {
    auto& groupObj = MakeFullScreen(canvas, "Steering");
    auto& group = groupObj.AddComponent<ToggleGroup>();
    auto& touchObj = MakeElement(groupObj, "Touch", {.3f, .5f}, {100, 100});
    auto& checkObj = MakeFullScreen(touchObj, "Check");
    auto& check = checkObj.AddComponent<Image>();
    auto& touch = touchObj.AddComponent<Toggle>();
    // The check mark is enabled and disabled along with the toggle's state.
    touch.graphic = &check;
    auto& tilt = MakeElement(groupObj, "Tilt", {.7f, .5f}, {100, 100}).AddComponent<Toggle>();
    touch.SetGroup(&group);
    tilt.SetGroup(&group);
    std::vector<std::string> log;
    touch.onValueChanged.AddListener(
        [&](bool on) { log.push_back(std::string("touch ") + (on ? "on" : "off")); });
    tilt.onValueChanged.AddListener(
        [&](bool on) { log.push_back(std::string("tilt ") + (on ? "on" : "off")); });

    EXPECT_TRUE(touch.Press());
    EXPECT_TRUE(check.enabled());
    EXPECT_TRUE(tilt.Press());
    EXPECT_FALSE(touch.isOn());
    EXPECT_FALSE(check.enabled());
    // Within one press the toggle that loses is reported before the one that wins, so a listener
    // hears "touch off" and then "tilt on".
    EXPECT_EQ(log, (std::vector<std::string>{"touch on", "touch off", "tilt on"}));

    // Pressing the one that is on cannot leave the group with none on...
    tilt.Press();
    EXPECT_TRUE(tilt.isOn());
    // The refused press is silent too: the log still holds the three entries from before.
    EXPECT_EQ(log.size(), 3u);
    // ...unless the group allows it; and code may always switch one off (restoring both off).
    group.allowSwitchOff = true;
    tilt.Press();
    EXPECT_FALSE(tilt.isOn());
    // Adds nothing to the log, whose last entry is still "tilt off". The "touch off" checked below
    // therefore comes from the SetIsOn(false) that follows.
    touch.SetIsOnWithoutNotify(true);
    touch.SetIsOn(false);
    EXPECT_FALSE(group.AnyTogglesOn());
    EXPECT_EQ(log.back(), "touch off");
}

TEST_F(Controls, ToggleListenerThatForcesItBackOnSettles) {
    // A handler that ignores the new state and selects its own mode, as the steering toggles do.
    auto& toggle = MakeElement(canvas, "Touch", {.5f, .5f}, {100, 100}).AddComponent<Toggle>();
    int calls = 0;
    // Calls back into the toggle from its own event. This ends because setting the state it
    // already has raises no event; otherwise the handler would call itself without end.
    toggle.onValueChanged.AddListener([&](bool) {
        ++calls;
        toggle.SetIsOn(true);
    });
    toggle.SetIsOn(true);
    toggle.Press();  // the player switches it off; the handler switches it on again
    EXPECT_TRUE(toggle.isOn());
    // One call for the first switch on, one for the press that turns it off, and one for the
    // handler turning it on again. The handler's other calls change nothing.
    EXPECT_EQ(calls, 3);
}

// --- Dropdown -------------------------------------------------------------------------------

TEST_F(Controls, DropdownClampsShowsCaptionAndReportsChanges) {
    auto& obj = MakeElement(canvas, "Quality", {.5f, .5f}, {300, 50});
    auto& caption = MakeFullScreen(obj, "Label").AddComponent<Text>();
    auto& dd = obj.AddComponent<Dropdown>();
    dd.captionText = &caption;
    std::vector<int> seen;
    dd.onValueChanged.AddListener([&](int v) { seen.push_back(v); });

    dd.SetValue(3);  // no options yet: stays 0
    EXPECT_EQ(dd.value(), 0);
    // The caption shows the first option at once, but the value stays 0 and no event is raised, as
    // the recorded list below confirms.
    dd.AddOptions({"Low", "Medium", "High"});
    EXPECT_EQ(caption.text, "Low");
    dd.SetValue(7);
    EXPECT_EQ(dd.value(), 2);
    EXPECT_EQ(caption.text, "High");
    // Repeats the current value and is silent, while -4 clamps to 0 and is reported. The list is
    // therefore {2, 0}, with 7 recorded as the clamped 2.
    dd.SetValue(2);
    dd.SetValue(-4);
    EXPECT_EQ(dd.value(), 0);
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));

    dd.SetValueWithoutNotify(1);
    // Skipping the event does not skip the caption, which follows the value either way.
    EXPECT_EQ(caption.text, "Medium");
    dd.SetOptions({{"Only", ""}});  // the choice falls inside the new list, and that is a change
    EXPECT_EQ(dd.value(), 0);
    EXPECT_EQ(seen.back(), 0);
    dd.ClearOptions();
    // With no options left there is no entry to read, so the text is empty instead of an index
    // into an empty list.
    EXPECT_EQ(dd.selectedText(), "");
    EXPECT_EQ(caption.text, "");
}

TEST_F(Controls, DropdownPopUpListChoosesWithThePointer) {
    auto& behind =
        MakeElement(canvas, "Behind", {.5f, 0}, {1280, 400}, {0, 200});  // covers the lower part
    int behindClicks = 0;
    behind.AddComponent<Button>().onClick.AddListener([&] { ++behindClicks; });
    auto& obj = MakeElement(canvas, "Quality", {.5f, 1}, {300, 50}, {0, -100});  // y 595..645
    obj.AddComponent<Image>();
    auto& dd = obj.AddComponent<Dropdown>();
    dd.itemHeight = 40;
    dd.AddOptions({"Low", "Medium", "High"});
    int changes = 0;
    dd.onValueChanged.AddListener([&](int) { ++changes; });
    UiPointer pointer;
    // Press and release at one point with no frame in between, so the list must open and close on
    // the pointer events themselves.
    auto click = [&](Vec2 p) {
        pointer.Down(p);
        pointer.Up(p);
    };

    click({640, 620});
    ASSERT_TRUE(dd.isExpanded());
    // Items hang below the drop-down: item 1 ("Medium") spans y 515..555.
    click({640, 535});
    // The drop-down ends at y 595 and items are 40 high: item 0 takes 555..595 and item 1 takes
    // 515..555, with 535 as its middle.
    EXPECT_FALSE(dd.isExpanded());
    EXPECT_EQ(dd.value(), 1);
    EXPECT_EQ(changes, 1);

    // A click beside the open list closes it and does not reach what lies behind.
    click({640, 620});
    ASSERT_TRUE(dd.isExpanded());
    // This point lies on the "Behind" button, which covers the full width up to y 400, so a click
    // that passed through would be counted.
    click({100, 100});
    EXPECT_FALSE(dd.isExpanded());
    EXPECT_EQ(behindClicks, 0);
    EXPECT_EQ(dd.value(), 1);
    // The pop-up hangs under the drop-down as child objects, which outlive the click that closes
    // it until the frame ends. Counting children needs a frame first.
    RunFor(0.05f);  // the closed lists are gone at the end of the frame
    EXPECT_EQ(obj.childCount(), 0u);
    click({100, 100});
    // The same point now reaches the button, so the earlier zero came from the open list and not
    // from a bad position.
    EXPECT_EQ(behindClicks, 1);
}

// --- InputField -----------------------------------------------------------------------------

TEST_F(Controls, EndOfEditFiresOnceWithTheFinalText) {
    auto& obj = MakeElement(canvas, "Name", {.5f, .5f}, {400, 60});
    auto& shown = MakeFullScreen(obj, "Text").AddComponent<Text>();
    auto& placeholder = MakeFullScreen(obj, "Placeholder").AddComponent<Text>("Enter name");
    auto& field = obj.AddComponent<InputField>();
    field.textComponent = &shown;
    field.placeholder = &placeholder;
    std::vector<std::string> ended, changed;
    field.onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
    field.onValueChanged.AddListener([&](const std::string& t) { changed.push_back(t); });

    // Typing goes nowhere without focus, so the rest of the test would be pointless if this
    // failed.
    ASSERT_TRUE(field.ActivateInputField());
    field.TypeText("Rid");
    field.TypeText("ex");
    field.Backspace();
    field.TypeText("r");
    EXPECT_TRUE(ended.empty()) << "typing does not end the edit";
    EXPECT_EQ(shown.text, "Rider");
    EXPECT_FALSE(placeholder.enabled());
    // Ends the edit and gives up the focus. The second Enter and the deactivation then find no
    // edit to end, which keeps the event to one.
    field.Enter();
    field.Enter();  // already ended
    field.DeactivateInputField();
    EXPECT_EQ(ended, std::vector<std::string>{"Rider"});
    // One event per call, not per character: "Rid" arrives whole, and the backspace is reported
    // like typing.
    EXPECT_EQ(changed, (std::vector<std::string>{"Rid", "Ridex", "Ride", "Rider"}));

    // Not focused: keys go nowhere.
    field.TypeText("zzz");
    EXPECT_EQ(field.text(), "Rider");
}

TEST_F(Controls, EditEndsWhenFocusGoesElsewhere) {
    auto& a = MakeElement(canvas, "A", {.25f, .5f}, {300, 60}).AddComponent<InputField>();
    auto& b = MakeElement(canvas, "B", {.75f, .5f}, {300, 60}).AddComponent<InputField>();
    auto& panel = MakeElement(canvas, "Panel", {.5f, .1f}, {200, 50});
    auto& c = MakeFullScreen(panel, "C").AddComponent<InputField>();
    std::vector<std::string> ended;
    // The pointer is captured by value because the loop variable is gone when the listeners run;
    // the recorded list outlives them and is taken by reference.
    for (auto* f : {&a, &b, &c})
        f->onEndEdit.AddListener(
            [&, f](const std::string& t) { ended.push_back(f->gameObject().name() + ":" + t); });

    UiPointer pointer;
    auto click = [&](Vec2 p) {
        pointer.Down(p);
        pointer.Up(p);
    };
    // The centre of A: a quarter of 1280 across and half of 720 up. B's centre is at x 960.
    click({320, 360});
    EXPECT_EQ(InputField::Focused(), &a);
    a.TypeText("one");
    click({960, 360});  // into the other field
    b.TypeText("two");
    // No element reaches this height: the fields end at y 390 and the panel lies near the bottom.
    // A click on empty canvas has to end the edit as well.
    click({640, 700});  // on nothing
    EXPECT_EQ(InputField::Focused(), nullptr);
    c.ActivateInputField();
    c.TypeText("three");
    // Hides the parent, not the field itself, so the field must notice that it is inactive through
    // its panel.
    panel.SetActive(false);  // hiding the field while it is edited
    EXPECT_EQ(ended, (std::vector<std::string>{"A:one", "B:two", "C:three"}));

    // A field destroyed while edited drops the edit quietly (its listeners' owners may be gone).
    a.ActivateInputField();
    // The object is gone when this returns, so the reference must not be used again. The focus has
    // to be cleared with it, or Focused() would hand out a dangling pointer.
    engine.DestroyImmediate(&a.gameObject());
    EXPECT_EQ(ended.size(), 3u);
    EXPECT_EQ(InputField::Focused(), nullptr);
}

TEST_F(Controls, CharacterLimitCountsCharactersAndKeepsTextWellFormed) {
    auto& field = MakeElement(canvas, "Name", {.5f, .5f}, {400, 60}).AddComponent<InputField>();
    field.characterLimit = 5;
    field.ActivateInputField();
    field.TypeText("Zoë");             // 3 characters, 4 bytes
    // The last byte opens a two-byte character whose second byte never comes. If kept, it would
    // leave the text broken at that spot.
    field.TypeText("\n\x01\xff\xc3");  // control characters and malformed bytes are dropped
    EXPECT_EQ(field.text(), "Zoë");
    field.TypeText("日本語");  // only two fit
    EXPECT_EQ(field.text(), "Zoë日本");
    // Five characters but ten bytes: "Zoë" takes four and the two others three each. A limit
    // counted in bytes would have cut one of them in half.
    EXPECT_EQ(field.characterCount(), 5u);
    field.Backspace();
    field.Backspace();
    field.Backspace();  // removes "ë" whole
    EXPECT_EQ(field.text(), "Zo");
    // Text set by code obeys the same limit as typed text: eight letters are cut to five.
    field.SetText("Abcdefgh");
    EXPECT_EQ(field.text(), "Abcde");
}

// --- ScrollRect -----------------------------------------------------------------------------

TEST_F(Controls, ScrollViewKeepsItsContentOverTheView) {
    auto& view = MakeElement(canvas, "Store", {.5f, .5f}, {400, 300});  // y 210..510
    view.AddComponent<Image>();
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.horizontal = false;
    auto& contentObj = view.CreateChild("Content");
    auto& content = contentObj.AddComponent<RectTransform>();
    // Anchors and pivot on the view's top edge make anchoredPosition.y the distance scrolled: 0
    // shows the top, and 900 - 300 = 600 shows the bottom.
    content.anchorMin = {0, 1};
    content.anchorMax = {1, 1};
    content.pivot = {0.5f, 1};
    content.sizeDelta = {0, 900};  // three screens of offers hanging from the top
    scroll.content = &content;
    std::vector<Vec2> seen;
    scroll.onValueChanged.AddListener([&](Vec2 p) { seen.push_back(p); });

    // The normalised position runs the other way from the offset: 1 at the top, 0 at the bottom,
    // so y is 1 - offset / 600.
    EXPECT_FLOAT_EQ(scroll.normalizedPosition().y, 1.0f) << "top end shown";
    UiPointer pointer;
    pointer.Down({640, 300});
    pointer.Move({640, 400});  // push up by 100: 100 of the 600 spare units
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 100.0f);
    // The pointer also moves 60 sideways, which is ignored because horizontal scrolling is off.
    pointer.Move({700, 2000});  // far past the bottom end: stops there, and sideways does nothing
    pointer.Up({700, 2000});
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 600.0f);
    EXPECT_FLOAT_EQ(content.anchoredPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(scroll.normalizedPosition().y, 0.0f);
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back().y, 0.0f);

    // Half of the 600 spare units is an offset of 300, set without a pointer.
    scroll.SetNormalizedPosition({0, 0.5f});
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 300.0f);
    // Negative y scrolls back towards the top: 300 - 5000 is far below zero and stops at 0.
    scroll.ScrollBy({0, -5000});
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 0.0f);
}
