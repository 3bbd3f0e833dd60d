// The kit front end's larger screens: showroom, track chooser, customisation and settings.
#include <string>

#include "platform/device/QualitySettings.h"
#include "scenes/FormWidgets.h"
#include "scenes/KitMenuParts.h"
#include "scenes/MenuBuild.h"

namespace scenes::kitmenu {

using engine::Ref;
using engine::SceneObject;
using Kestrix::KXMenuManager;
namespace eui = engine::ui;
using ui::Box;

namespace {

// "Label", then "Minus", "Value" and "Plus" (steps of one).
Ref<eui::Text> OptionRow(SceneObject& panel, const char* name, const char* caption, float y,
                         const std::function<void(int)>& adjust) {
    // The caller picks only the row's height on the panel; the parts inside are placed from the
    // row's left edge. The value label starts empty and is returned so that the controller can
    // write to it.
    SceneObject& row = ui::Element(panel, name, Box{{0.72f, 0.5f}, {520, 56}, {0, y}});
    ui::Label(row, "Label", caption, Box{{0, 0.5f}, {200, 50}, {100, 0}}, 24,
              eui::TextAnchor::MiddleLeft);
    // Each button keeps its own copy of adjust, because the callers pass a temporary that is gone
    // long before the first press.
    ui::Button(row, "Minus", "-", Box{{0, 0.5f}, {56, 50}, {240, 0}}, [adjust] { adjust(-1); });
    auto& value = ui::Label(row, "Value", "", Box{{0, 0.5f}, {170, 50}, {360, 0}}, 24);
    ui::Button(row, "Plus", "+", Box{{0, 0.5f}, {56, 50}, {480, 0}}, [adjust] { adjust(+1); });
    return Ref<eui::Text>(&value);
}

// One offer button per entry: a swatch of its colour, its name and a "Price" label.
void OfferColumn(SceneObject& parent, const char* name, const char* caption, float x,
                 const std::vector<KitOfferRecord>& offers,
                 std::vector<Kestrix::VisualUpgrade>& list, const char* prefix,
                 const std::function<void(int)>& select) {
    // Offers and the controller's list are matched by position, which holds because FillContent
    // adds one upgrade per offer in the same order.
    SceneObject& column = ui::Element(parent, name, Box{{0, 0.5f}, {220, 420}, {x, 10}});
    ui::Label(column, "Label", caption, Box{{0.5f, 1}, {220, 40}, {0, -20}}, 24);
    // Stopping at the shorter list keeps both index reads in range; a surplus offer gets no
    // button.
    for (size_t k = 0; k < offers.size() && k < list.size(); ++k) {
        // The ID, not the row, names the button and goes to the callback: an offer with ID 7 in
        // the first row of the colours becomes "Colour7" and calls select(7). Reordering the
        // content therefore changes neither.
        const int id = offers[k].id;
        // Row centres lie at -80, -152, -224 and so on. The fifth, at -368 and 64 high, ends at
        // -400 inside the 420 high column; a sixth would reach -472 and run out of it.
        auto& b = ui::Button(column, prefix + std::to_string(id), "",
                             Box{{0.5f, 1}, {220, 64}, {0, -80.0f - 72.0f * float(k)}},
                             [select, id] { select(id); });
        const engine::Vec3 c = offers[k].colour;
        ui::Picture(b.gameObject(), "Swatch", Box{{0, 0.5f}, {34, 34}, {26, 0}},
                    eui::Color{c.x, c.y, c.z, 1.0f});
        ui::Label(b.gameObject(), "Name", offers[k].name, Box{{0, 1}, {170, 32}, {132, -18}}, 20,
                  eui::TextAnchor::MiddleLeft);
        auto& price = ui::Label(b.gameObject(), "Price", "", Box{{0, 0}, {170, 26}, {132, 15}}, 18,
                                eui::TextAnchor::MiddleLeft);
        price.color = ui::kGold;
        // Stored in the controller's own entry, so a price can be updated there without searching
        // for the button.
        list[k].priceText = Ref<eui::Text>(&price);
    }
}

}  // namespace

void BuildShowroomPanel(KitParts& parts, SceneObject& panel) {
    KXMenuManager& m = parts.menu;
    m.vehicleName = Ref<eui::Text>(
        &ui::Label(panel, "VehicleName", "", Box{{0.5f, 0.85f}, {600, 60}, {0, 0}}, 44));
    // Select covers -230 to -10 and Customize 10 to 230, while Buy sits in the middle from -110 to
    // 110 and overlaps both. Either the pair or Buy can be shown, and nothing is hidden here, so
    // that choice is the controller's.
    const Box bottom{{0.5f, 0.1f}, {220, 60}, {0, 0}};
    m.selectVehicleButton = Ref<eui::Button>(&ui::Button(panel, "SelectButton", "SELECT",
                                                         Box{bottom.anchor, bottom.size, {-120, 0}},
                                                         [&m] { m.ChooseVehicle(); }));
    m.customizeButton = Ref<eui::Button>(&ui::Button(panel, "CustomizeButton", "CUSTOMIZE",
                                                     Box{bottom.anchor, bottom.size, {120, 0}},
                                                     [&m] { m.Customize(); }));
    m.buyVehicleButton =
        Ref<eui::Button>(&ui::Button(panel, "BuyButton", "BUY", bottom, [&m] { m.Buy(); }));
}

void BuildTrackPanel(KitParts& parts, SceneObject& panel) {
    KXMenuManager& m = parts.menu;
    // "track" is only the starting sprite; the preview name of each track is in the controller's
    // menuTracks.
    auto& image = ui::Picture(panel, "TrackImage", Box{{0.3f, 0.55f}, {440, 320}, {0, 0}},
                              eui::colors::White, "track");
    m.trackImage = Ref<eui::Image>(&image);
    m.trackName = Ref<eui::Text>(
        &ui::Label(panel, "TrackName", "", Box{{0.72f, 0.8f}, {520, 56}, {0, 0}}, 40));
    m.trackLength = Ref<eui::Text>(
        &ui::Label(panel, "TrackLength", "", Box{{0.72f, 0.8f}, {520, 36}, {0, -46}}, 24));
    // Hangs under the picture: the 320 high image ends at -160 and this strip starts at -170.
    SceneObject& best = ui::Element(panel, "Best", Box{{0.3f, 0.55f}, {440, 40}, {0, -190}});
    ui::Label(best, "Label", "BEST TIME", Box{{0, 0.5f}, {200, 40}, {100, 0}}, 22,
              eui::TextAnchor::MiddleLeft);
    m.bestTime = Ref<eui::Text>(&ui::Label(best, "Value", "", Box{{1, 0.5f}, {220, 40}, {-110, 0}},
                                           24, eui::TextAnchor::MiddleRight));
    // Rows are 56 high and 65 apart (90, 25, -40, -105). They pass on only a step of -1 or +1;
    // limits and wrapping are not handled here.
    m.raceType =
        OptionRow(panel, "RaceType", "RACE TYPE", 90, [&m](int s) { m.AdjustRaceType(s); });
    m.lapCount = OptionRow(panel, "Laps", "LAPS", 25, [&m](int s) { m.AdjustLaps(s); });
    m.aiCount =
        OptionRow(panel, "Opponents", "OPPONENTS", -40, [&m](int s) { m.AdjustAiCount(s); });
    m.aiDifficulty = OptionRow(panel, "Difficulty", "DIFFICULTY", -105,
                               [&m](int s) { m.AdjustAiDifficulty(s); });
    // Race and Buy use the same box, so only one of them can be shown at a time.
    const Box bottom{{0.72f, 0.1f}, {260, 64}, {0, 0}};
    m.raceButton =
        Ref<eui::Button>(&ui::Button(panel, "RaceButton", "RACE", bottom, [&m] { m.Play(); }));
    m.buyTrackButton =
        Ref<eui::Button>(&ui::Button(panel, "BuyButton", "BUY", bottom, [&m] { m.Buy(); }));
}

void BuildCustomizePanel(KitParts& parts, SceneObject& panel) {
    KXMenuManager& m = parts.menu;
    SceneObject& offers = ui::Element(panel, "Offers", Box{{0, 0.5f}, {500, 440}, {260, 0}});
    // IDs are unique only within one list, so a colour and a rim may share a number. Separate
    // prefixes and callbacks keep them apart.
    OfferColumn(offers, "Colours", "BODY COLOUR", 120, parts.content.colours, m.bodyColors,
                "Colour", [&m](int id) { m.SelectColor(id); });
    OfferColumn(offers, "Rims", "RIMS", 360, parts.content.rims, m.rims, "Rim",
                [&m](int id) { m.SelectRim(id); });
    // Parent of both columns, so switching it affects the rims as well as the colours.
    m.colorsPanel = Ref<SceneObject>(&offers);
    const Box bottom{{0.5f, 0.1f}, {220, 60}, {0, 0}};
    m.apply = Ref<eui::Button>(&ui::Button(panel, "ApplyButton", "APPLY", bottom,
                                           [&m] { m.ApplyCustomizationChanges(); }));
    m.buy = Ref<eui::Button>(&ui::Button(panel, "BuyButton", "BUY", bottom, [&m] { m.Buy(); }));
    // Apply and Buy share one place and both start hidden, so neither shows until the controller
    // activates it.
    m.apply->gameObject().SetActive(false);
    m.buy->gameObject().SetActive(false);
}

void BuildSettingsPanel(KitParts& parts, SceneObject& panel) {
    KXMenuManager& m = parts.menu;
    // Makes the caption only. The control beside it is placed by its own Box, so a row moved here
    // needs the same y there: 170, 100 or 30.
    auto row = [&panel](const char* caption, float y) {
        ui::Label(panel, std::string(caption) + "Label", caption,
                  Box{{0.5f, 0.5f}, {260, 50}, {-250, y}}, 24, eui::TextAnchor::MiddleLeft);
    };
    row("GRAPHICS", 170);
    // The choices come straight from the quality settings, so a position in the list is a position
    // in those names.
    m.graphicLevel =
        Ref<eui::Dropdown>(&ui::Choice(panel, "Quality", Box{{0.5f, 0.5f}, {320, 50}, {120, 170}},
                                       engine::QualitySettings::names()));
    row("VOLUME", 100);
    m.masterVolume =
        Ref<eui::Slider>(&ui::Level(panel, "Volume", Box{{0.5f, 0.5f}, {320, 30}, {120, 100}}));
    row("NAME", 30);
    m.playerName = Ref<eui::InputField>(&ui::TextField(
        panel, "PlayerName", "Your name", Box{{0.5f, 0.5f}, {320, 50}, {120, 30}}, 16));
    auto& touch =
        ui::CheckBox(panel, "TouchSteer", "TOUCH STEERING", Box{{0.5f, 0.5f}, {400, 44}, {0, -50}});
    auto& tilt =
        ui::CheckBox(panel, "TiltSteer", "TILT STEERING", Box{{0.5f, 0.5f}, {400, 44}, {0, -110}});
    auto& accel = ui::CheckBox(panel, "AutoAccel", "AUTO ACCELERATION",
                               Box{{0.5f, 0.5f}, {400, 44}, {0, -170}});
    // The steering pair is bound to value changes: either switch selects its mode.
    touch.onValueChanged.AddListener([&m](bool on) { m.ToggleTouchControl(on); });
    // The new value is passed on, so the controller hears of a switch going off as well as on.
    tilt.onValueChanged.AddListener([&m](bool on) { m.ToggleTiltControl(on); });
    m.mobileTouchSteer = Ref<eui::Toggle>(&touch);
    m.mobileTiltSteer = Ref<eui::Toggle>(&tilt);
    // This one gets no listener here; the controller receives just the reference from which it can
    // read the switch.
    m.mobileAutoAcceleration = Ref<eui::Toggle>(&accel);
}

}  // namespace scenes::kitmenu
