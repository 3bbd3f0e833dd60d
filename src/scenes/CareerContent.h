#pragma once
// The career's content tables, read from assets/config: the garage's bikes (bikes.json), the
// riders (riders.json) and the links the menus open (links.json). They are level-design data;
// the scene builders copy them into the controllers' records.
//
// A table that cannot be used (missing, not JSON, a wrong or missing field, the wrong number of
// entries) is refused whole with one error line naming the file and the problem; the menus then
// offer no bikes or riders (links: none opens) rather than guess. Stored progress is untouched.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Math.h"

namespace scenes {

inline constexpr int kCareerBikeCount = 5;
inline constexpr int kCareerRiderCount = 5;

struct BikeRecord {
    std::string name;
    std::string sprite;
    int price = 0;
    bool unlocked = false;
    int speed = 0, braking = 0, handling = 0, torque = 0;
    int maxSpeed = 0, maxBraking = 0, maxHandling = 0, maxTorque = 0;
    // The bike's paint wherever it is seen: the garage, the rider screen and the race.
    engine::Vec3 paint{0.75f, 0.75f, 0.78f};
};

struct RiderRecord {
    std::string name;
    std::string portrait;
    int price = 0;
    bool unlocked = false;
    engine::Vec3 suit{1.0f};
    engine::Vec3 helmet{1.0f};
};

struct MenuLinks {
    std::string privacyPolicy;
    std::string rateUs;
    std::string promotedGame1;
    std::string promotedGame2;
};

// Parsers for the file texts; on a problem they return nothing and set `error` (naming `source`).
std::optional<std::vector<BikeRecord>> ParseBikes(const std::string& json,
                                                  const std::string& source, std::string& error);
std::optional<std::vector<RiderRecord>> ParseRiders(const std::string& json,
                                                    const std::string& source, std::string& error);
std::optional<MenuLinks> ParseLinks(const std::string& json, const std::string& source,
                                    std::string& error);

// The shipped tables, read once per run; a refused file logs its error once and gives empty data.
const std::vector<BikeRecord>& CareerBikes();
const std::vector<RiderRecord>& CareerRiders();
const MenuLinks& CareerLinks();

// The bike of the stored "CurrentBike", guarded to the bike list (0 outside it).
int StoredCareerBike();
// The career bike of that name, or null (opponents ride other vehicles).
const BikeRecord* CareerBikeNamed(std::string_view name);

}  // namespace scenes
