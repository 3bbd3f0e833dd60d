#pragma once
// The race kit front end's content (assets/config/kit.json): the showroom vehicles, the tracks,
// and the body-colour and rim offers. Checked on load: names are unique across vehicles and
// tracks (both own an "<name>Unlocked" key), no name starts with a digit (the customisation keys
// glue an offer's ID and the name together), offer IDs are unique per list. A bad entry is left
// out; the rest is kept.
#include <string>
#include <vector>

#include "platform/runtime/Math.h"
#include "race/RaceTypes.h"

namespace scenes {

enum class KitVehicleKind { Car, Bike };

struct KitVehicleRecord {
    std::string name;
    std::string resourceName;  // the vehicle template the race spawns
    KitVehicleKind kind = KitVehicleKind::Car;
    int price = 0;
    bool owned = false;  // owned from the start
    float speed = 0.0f, acceleration = 0.0f, handling = 0.0f, braking = 0.0f;  // 0..1
};

struct KitTrackRecord {
    std::string name;
    std::string sceneName;
    std::string length;   // label, shown as is
    std::string preview;  // sprite of the preview picture
    Kestrix::RaceType raceType = Kestrix::RaceType::Circuit;
    Kestrix::AiDifficulty difficulty = Kestrix::AiDifficulty::Meduim;
    int laps = 3;
    int opponents = 4;
    int price = 0;
    bool owned = false;
};

// A body colour or rim finish; its textures (one per vehicle) are made from `colour`.
struct KitOfferRecord {
    int id = 0;
    std::string name;
    int price = 0;
    engine::Vec3 colour{1.0f};
};

struct KitContent {
    std::vector<KitVehicleRecord> vehicles;
    std::vector<KitTrackRecord> tracks;
    std::vector<KitOfferRecord> colours;
    std::vector<KitOfferRecord> rims;
};

// Parses and checks a kit content text. Every entry that passes is kept; `error` gets one line
// naming all the problems (empty when there were none).
KitContent ParseKitContent(const std::string& text, const std::string& source, std::string& error);
// The shipped table, read once; its problems are logged as one error.
const KitContent& KitContentTable();

}  // namespace scenes
