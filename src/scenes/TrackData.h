#pragma once
// A race track as level-design data (assets/tracks/<scene>.json): path nodes (with heights and
// banks), grid slots, the
// finish line, checkpoints, nitrous pickups, nitro triggers, brake zones, the time-trial start
// and the scene's chase-camera settings.
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Math.h"

namespace scenes {

struct TrackPlacement {
    engine::Vec3 position{0.0f};
    float yaw = 0.0f;  // degrees about y
};

struct TrackVolume {
    engine::Vec3 position{0.0f};
    float yaw = 0.0f;
    engine::Vec3 size{1.0f};
};

struct TrackCheckpoint {
    TrackVolume volume;
    bool timeCheckpoint = false;  // otherwise a speed trap
    float timeToAdd = 10.0f;
};

struct TrackBrakeZone {
    TrackVolume volume;
    float targetSpeed = 60.0f;
};

struct TrackPickup {
    engine::Vec3 position{0.0f};
    float amount = 35.0f;
};

// The surfaces the track is drawn with, by their names in the surface table.
struct TrackSurfaces {
    std::string road = "Asphalt";
    std::string paint = "Paint";
    std::string kerb = "Kerb";
    std::string verge = "Grass";
    std::string barrier = "Barrier";
    std::string ground = "Grass";
};

// A drift race's medal thresholds (points) and its clock (seconds, for a timed drift race).
struct TrackDrift {
    float goldPoints = 10000.0f;
    float silverPoints = 5000.0f;
    float bronzePoints = 1000.0f;
    float timeLimit = 60.0f;
};

// Scenery the track file places: `count` objects of one kind, `every` metres apart along the lap
// from `at` metres past the start line, `offset` metres to the right of the centre line
// (negative: left), standing on the ground there. yaw turns each from facing the road.
enum class SceneryKind { Pine, Oak, Birch, Rock, Building, Fence, Stand, LightPole, Billboard };
struct TrackScenery {
    SceneryKind kind = SceneryKind::Pine;
    float at = 0.0f;
    float offset = 20.0f;
    float yaw = 0.0f;  // degrees
    float scale = 1.0f;
    int count = 1;
    float every = 10.0f;
};
// The kind's name in track files ("Pine", "LightPole", ...), and the kind by its name.
const char* SceneryKindName(SceneryKind kind);
std::optional<SceneryKind> FindSceneryKind(const std::string& name);

struct TrackData {
    std::string name;
    float roadWidth = 12.0f;
    float wallHeight = 1.2f;
    float cameraDistance = 6.0f;
    float cameraHeight = 2.0f;
    // The path's centre line: x, road height, z. A node may carry a fourth number, the road's
    // bank there in degrees (see `banks`).
    std::vector<engine::Vec3> nodes;
    // One per node when any node is banked, else empty: degrees the road rolls about its
    // direction of travel, positive rolling it to the right (the right-hand edge lower, as on a
    // right-hand bend's banking).
    std::vector<float> banks;
    std::vector<TrackPlacement> grid;
    TrackPlacement timeTrialStart;
    TrackVolume finish;
    std::vector<TrackCheckpoint> checkpoints;
    std::vector<TrackBrakeZone> brakeZones;
    std::vector<TrackVolume> nitroTriggers;
    std::vector<TrackPickup> nitrousPickups;
    TrackSurfaces surfaces;
    std::vector<TrackScenery> scenery;           // empty: the scene generates its own
    std::optional<TrackDrift> drift;             // the kit's tracks carry it; the career's do not
    std::optional<float> initialCheckpointTime;  // a checkpoint race's clock at the start
};

// Reads and checks a track file. On any problem returns nothing and sets `error` to a message
// naming the file and what is wrong.
std::optional<TrackData> LoadTrack(const std::string& path, std::string& error);
std::optional<TrackData> ParseTrack(const std::string& json, const std::string& source,
                                    std::string& error);

}  // namespace scenes
