#pragma once
// The records of the race kit's front end: its screens, the showroom vehicles, the tracks and
// the customisation offers. Plain data filled by the scene; list positions are what the stored
// keys and the buttons refer to (except the offers' IDs, see CustomizeItem).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Text.h"
#include "race/RaceTypes.h"

namespace Kestrix {

// The screens of the front end.
enum class State : int32_t {
    Main = 0,
    VehicleSelect = 1,
    TrackSelect = 2,
    Customize = 3,
    Settings = 4,
    Loading = 5,
    ModeSelection = 6,
};

const char* StateName(State s);
// Member names as stored under "AiDifficulty": "Custom", "Easy", "Meduim", "Hard".
const char* AiDifficultyName(AiDifficulty d);

struct MenuVehicle {
    std::string name;                          // shown; also the stem of the vehicle's stored keys
    std::string resourceName;                  // the vehicle template the race spawns
    engine::Ref<engine::SceneObject> vehicle;  // showroom model; only the displayed one is active
    int32_t price = 0;
    bool unlocked = false;
    engine::MaterialRef vehicleBody;  // main texture = body paint
    engine::MaterialRef VehicleRims;  // main texture = rim finish
    float speed = 0.0f, acceleration = 0.0f, handling = 0.0f, braking = 0.0f;  // 0..1
};

struct MenuTrack {
    std::string name;         // shown; stem of the stored unlock key
    std::string trackLength;  // shown as is
    std::string sceneName;    // loaded for the race; stem of the best-time key
    std::string image;        // preview picture (sprite name); empty: none
    RaceType raceType = RaceType::Circuit;
    AiDifficulty aiDifficulty = AiDifficulty::Meduim;
    int32_t laps = 3;
    int32_t aiCount = 4;
    int32_t price = 0;
    bool unlocked = false;
};

// One vehicle's texture of an offer. Entries are matched to vehicles by position.
struct BodyColorAndRims {
    std::string vehicle_name;  // label only
    engine::TextureRef texture;
};

// A purchasable customisation. `ID` is what the ownership keys and the selection buttons use;
// the "Current" keys store the offer's list position instead.
struct CustomizeItem {
    std::string name;
    int32_t ID = 0;
    int32_t price = 0;
    engine::Ref<engine::ui::Text> priceText;
    bool unlocked = false;  // owned for the displayed vehicle
};

struct VisualUpgrade : CustomizeItem {
    std::vector<BodyColorAndRims> visualUpgrade;  // one per showroom vehicle, in their order
};

}  // namespace Kestrix
