#pragma once
// The race kit's front end: one controller driving the seven screens of its scene (main,
// showroom with the turntable, track chooser with the race options, customisation, settings,
// loading, mode selection) and the shared confirmation prompt. The scene fills the fields and
// binds the buttons; every widget reference is optional except the six panels.
//
// The operations are spread over a few files by concern: KXMenuManager.cpp (screens, refresh,
// browsing), KXMenuTurntable.cpp, KXMenuRace.cpp (options and launch), KXMenuCustomize.cpp,
// KXMenuShop.cpp (buying and the prompt), KXMenuSettings.cpp.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kitmenu/KitMenuTypes.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Kestrix {

class KXMenuManager : public engine::Component {
public:
    template <class T>
    using Ref = engine::Ref<T>;
    using Panel = Ref<engine::SceneObject>;
    using TextRef = Ref<engine::ui::Text>;
    using ButtonRef = Ref<engine::ui::Button>;
    using ImageRef = Ref<engine::ui::Image>;

    State state = State::Main;
    std::vector<MenuVehicle> menuVehicles;
    std::vector<MenuTrack> menuTracks;
    std::vector<VisualUpgrade> bodyColors;
    std::vector<VisualUpgrade> rims;
    Panel mainPanel, vehicleSelectPanel, trackSelectPanel, customizePanel;
    Panel vehicleStats;
    Panel settingsPanel, promptPanel, loadingPanel, ModeSelection;
    TextRef playerCurrency, menuState, vehicleName;
    ButtonRef selectVehicleButton, buyVehicleButton, customizeButton;
    ImageRef speed, accel, handling, braking;
    ImageRef trackImage;
    TextRef trackName, raceType, lapCount, aiCount, aiDifficulty, bestTime, trackLength;
    ButtonRef raceButton, buyTrackButton;
    ButtonRef apply, buy;
    Panel colorsPanel;
    int32_t incartCr = 0;
    int32_t bodyColPrice = 0, rimPrice = 0;
    int32_t selectedColorID = -1, selectedRimID = -1;
    Ref<engine::ui::InputField> playerName;
    Ref<engine::ui::Slider> masterVolume;
    Ref<engine::ui::Dropdown> graphicLevel;
    Ref<engine::ui::Toggle> mobileTouchSteer, mobileTiltSteer, mobileAutoAcceleration;
    bool applyExpensiveGraphicChanges = false;
    ImageRef loadingBar;
    TextRef promptTitle, promptText;
    ButtonRef accept, cancel;
    TextRef itemPrice;
    ImageRef locked, cart;
    ButtonRef nextArrow, prevArrow;
    bool autoRotateVehicles = true;
    bool rotateVehicleByDrag = true;
    float rotateSpeed = 5.0f;
    int32_t maxOpponents = 5;
    int32_t raceTypes = 7;
    int32_t vehicleIndex = 0;
    int32_t prevVehicleIndex = 0;
    int32_t trackIndex = 0;
    int32_t raceTypeIndex = 1, aiDiffIndex = 1;
    std::shared_ptr<engine::AsyncOperation> async;
    State previousState = State::Main;
    bool raycastTarget = false;
    bool _autoRotate = true;
    float rotateDir = 1.0f;
    engine::TextureRef lastColTex, lastRimTex;

    // Lifecycle: Awake runs LoadValues; Start is "the screen is first shown".
    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- screens and browsing ------------------------------------------------------------
    void VehicleSelect();
    void TrackSelect();
    void ModeSelect();
    void Customize();
    void Settings();
    void NextArrow();
    void PreviousArrow();
    void Back();
    void UpdateUI();
    void CycleVehicles();
    void CycleTracks();
    void RotateVehicle();
    void LerpStats();
    void ButtonSFX();

    // ---- race options and launch ---------------------------------------------------------
    void AdjustRaceType(int32_t val);
    void AdjustLaps(int32_t val);
    void AdjustAiCount(int32_t val);
    void AdjustAiDifficulty(int32_t val);
    void ChooseVehicle();
    void Play();

    // ---- customisation -------------------------------------------------------------------
    void SelectColor(int32_t c);
    void SelectRim(int32_t r);
    void ApplyCustomizationChanges();
    void ApplyColorCustomization(int32_t bodyCol, int32_t tovehicleIndex);
    void ApplyRimCustomization(int32_t rimIndex, int32_t tovehicleIndex);
    void RevertCustomizationChanges();
    void LoadCustomizations();
    void CheckForUnlockedCustomizations();

    // ---- buying and the prompt -----------------------------------------------------------
    void Buy();
    void CreatePromptPanel(const std::string& title, const std::string& prompt);
    void AcceptPrompt();
    void ClosePromptPanel();
    void CheckForUnlockedVehiclesAndTracks();

    // ---- settings ------------------------------------------------------------------------
    void SetGraphicsQuality(int level);
    void GetGrahicLevelFromDropdown();
    void SetMasterVolFromSlider();
    void SetPlayerNameFromInputField();
    void ToggleTouchControl(bool b);
    void ToggleTiltControl(bool b);
    void ToggleAutoAccel();

    // The displayed vehicle and track; null while their list is empty.
    MenuVehicle* DisplayedVehicle();
    MenuTrack* DisplayedTrack();
    // True while a track's race scene is loading (Play() ran and the load could start).
    bool IsLoadingRace() const { return loadStarted_; }

private:
    void LoadValues();
    void RestoreSettings();
    void WireSettings();
    void ShowPanels(State s);
    void RefreshVehicle();
    void RefreshTrack();
    void RefreshCustomize();
    engine::Sequence LoadScene();
    void PayAndOwn(int32_t price, const std::string& itemName, bool& unlocked);
    void BuyCart();
    // The ray from the main camera through the pointer hits the displayed vehicle's model.
    bool PointerOnDisplayedVehicle() const;
    bool loadStarted_ = false;
    float lastPointerX_ = 0.0f;  // pointer x of the previous frame (mouse drags)
};

}  // namespace Kestrix
