/*
 * Reads a track's JSON into a TrackData, or gives one line of text saying which field is wrong.
 * LoadTrack reads the file, tries the record kept for that text, and otherwise has ParseTrack do
 * the work and keeps the result. ParseTrack goes through the fields with small readers that check
 * each value as they take it and throw at the first bad one; it catches the throw and adds the
 * source's name. The order matters in places: the path is checked once its nodes are counted, the
 * time trial start may fall back on the grid, and scenery needs the road's width.
 */
#include "scenes/TrackData.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/runtime/CacheFile.h"
#include "platform/runtime/DataFile.h"
#include "platform/runtime/Log.h"
#include "scenes/SurfaceMaterials.h"
#include "scenes/TrackCache.h"

namespace scenes {
namespace {

using nlohmann::json;

// Thrown only inside this file and turned into the error text; nothing escapes ParseTrack.
struct BadTrack {
    // Holds the field and the complaint only; ParseTrack puts the "TRACK:" prefix and the source
    // in front.
    std::string what;
};

// Bounds every track must keep. They are far outside anything a real track uses and keep the
// race logic (lap lengths, trigger sizes, the grid) and the loader's own costs sane.
constexpr float kMaxCoordinate = 100000.0f;  // metres from the origin
// Ten full turns either way.
constexpr float kMaxYaw = 3600.0f;           // degrees
// Vector applies this to both signs; Volume then refuses sizes of zero or below.
constexpr float kMaxVolumeSize = 1000.0f;    // metres along any axis
// The error text in CheckPath spells this number out, so change both.
constexpr float kMinNodeSpacing = 0.5f;      // metres between neighbouring path nodes
constexpr float kMinLapLength = 100.0f;      // metres around the path
constexpr float kMaxBank = 20.0f;            // degrees either way
// Rise or fall between neighbouring nodes over the flat distance between them. The ride holds a
// vehicle on the road by a probe that starts 0.2 m above it; at the fastest bike's 1.7 m a step
// a climb steeper than this would lift the road past the probe's start within one step.
constexpr float kMaxGrade = 0.10f;
// The list limits here must not exceed kMostItems in TrackCache.cpp (16,384). Beyond it
// DecodeTrack would refuse the very record EncodeTrack wrote, and the track would be parsed again
// on every load.
constexpr size_t kMaxNodes = 4096;
constexpr size_t kMaxGridSlots = 64;
constexpr size_t kMaxTriggers = 256;  // checkpoints, brake zones, nitro triggers, each
constexpr size_t kMaxPickups = 1024;
constexpr size_t kMaxSceneryEntries = 1024;
constexpr int kMaxSceneryRow = 500;         // objects in one entry's row
// The two limits above would still let 1,024 entries of 500 objects through, 512,000 in all, so
// the sum has its own cap.
constexpr long kMaxSceneryObjects = 16384;  // over the whole list
constexpr float kMaxSceneryOffset = 2000.0f;
// Scenery stands beyond the barriers: this far past the road's edge at least.
constexpr float kSceneryClearance = 2.5f;

// Indexed by SceneryKind and searched the other way by FindSceneryKind, so the names must stand in
// the enum's order.
constexpr const char* kSceneryNames[] = {"Pine",  "Oak",   "Birch",     "Rock",     "Building",
                                         "Fence", "Stand", "LightPole", "Billboard"};

// Being marked as never returning, it lets callers use a value right after the check without an
// else. Fail("grid", "needs at least 8 grid slots") reads "'grid' needs at least 8 grid slots".
[[noreturn]] void Fail(const std::string& field, const std::string& what) {
    throw BadTrack{"'" + field + "' " + what};
}

// Counts from zero, as in "nodes[3]" for the fourth node.
std::string Item(const std::string& list, size_t k) { return list + "[" + std::to_string(k) + "]"; }

std::string Bound(float low, float high) {
    char text[96];
    std::snprintf(text, sizeof text, "must be a number from %g to %g", double(low), double(high));
    return text;
}

// A number that must lie in [low, high] once it is a float (1e39 passes as a double but is
// infinite as a float).
float Number(const json& j, const std::string& where, const char* key, float fallback, float low,
             float high) {
    const auto it = j.find(key);
    // The fallback is returned without a range check, so a caller's default must be sound by
    // itself.
    if (it == j.end()) return fallback;
    // A value of the wrong type becomes NaN, so the one test below refuses texts and out-of-range
    // numbers with the same message.
    const double d = it->is_number() ? it->get<double>() : NAN;
    if (!std::isfinite(d) || d < double(low) || d > double(high))
        Fail(where.empty() ? key : where + "." + key, Bound(low, high));
    return float(d);
}

engine::Vec3 Vector(const json& v, const std::string& field, float limit) {
    // Exactly three entries are wanted; Node, whose entries may have four, passes on a trimmed
    // copy.
    if (!v.is_array() || v.size() != 3) Fail(field, "must be [x, y, z]");
    engine::Vec3 out;
    for (int k = 0; k < 3; ++k) {
        const json& n = v[size_t(k)];
        const double d = n.is_number() ? n.get<double>() : NAN;
        if (!std::isfinite(d) || std::fabs(d) > double(limit))
            Fail(field, "must hold three numbers from " + std::to_string(int(-limit)) + " to " +
                            std::to_string(int(limit)));
        out[k] = float(d);
    }
    return out;
}

engine::Vec3 Position(const json& j, const std::string& where) {
    // Placement and Volume come through here first, so once they return, j is known to be an
    // object and can be searched for further keys.
    if (!j.is_object()) Fail(where, "must be an object");
    const auto it = j.find("position");
    if (it == j.end()) Fail(where, "has no position");
    return Vector(*it, where + ".position", kMaxCoordinate);
}

TrackPlacement Placement(const json& j, const std::string& where) {
    const engine::Vec3 position = Position(j, where);
    return {position, Number(j, where, "yaw", 0.0f, -kMaxYaw, kMaxYaw)};
}

TrackVolume Volume(const json& j, const std::string& where) {
    const TrackPlacement p = Placement(j, where);
    // A trigger without a size is 10 by 4 by 2 metres.
    TrackVolume v{p.position, p.yaw, engine::Vec3(10, 4, 2)};
    if (const auto it = j.find("size"); it != j.end()) {
        v.size = Vector(*it, where + ".size", kMaxVolumeSize);
        // The limit check in Vector lets zero and negative numbers through, which would leave a
        // box with no inside.
        if (v.size.x <= 0 || v.size.y <= 0 || v.size.z <= 0)
            Fail(where + ".size", "must be above 0 on every axis");
    }
    return v;
}

// "surfaces": {"road": "Asphalt", ...}: every name must be in the surface table.
void ReadSurfaces(const json& j, TrackSurfaces& out) {
    if (!j.is_object()) throw BadTrack{"'surfaces' must be an object"};
    // One table ties each key to the field it fills and serves both passes: reading the known
    // parts, then looking for unknown ones.
    const std::pair<const char*, std::string*> slots[] = {
        {"road", &out.road},   {"paint", &out.paint},     {"kerb", &out.kerb},
        {"verge", &out.verge}, {"barrier", &out.barrier}, {"ground", &out.ground}};
    for (const auto& [key, slot] : slots) {
        // A part that is left out keeps the surface TrackSurfaces starts with.
        if (!j.contains(key)) continue;
        const json& v = j.at(key);
        if (!v.is_string()) throw BadTrack{std::string("surface '") + key + "' is not a name"};
        if (!FindSurface(v.get<std::string>()))
            throw BadTrack{std::string("surface '") + key + "' names an unknown surface '" +
                           v.get<std::string>() + "'"};
        *slot = v.get<std::string>();
    }
    // Without this pass a misspelt key such as "kerbs" would be ignored and the default surface
    // used with no word to the author of the track.
    for (const auto& item : j.items()) {
        const bool known = std::any_of(std::begin(slots), std::end(slots),
                                       [&](const auto& s) { return item.key() == s.first; });
        if (!known) throw BadTrack{"'surfaces' has an unknown part '" + item.key() + "'"};
    }
}

const json& List(const json& j, const char* key, size_t most) {
    // A static list, because the function returns a reference that must still be valid when a
    // missing key leaves nothing in j to refer to. Callers that need a least number of entries
    // check the size themselves.
    static const json empty = json::array();
    const auto it = j.find(key);
    if (it == j.end()) return empty;
    if (!it->is_array()) Fail(key, "must be a list");
    if (it->size() > most)
        Fail(key, "holds " + std::to_string(it->size()) + " entries, more than the " +
                      std::to_string(most) + " allowed");
    return *it;
}

// A path node: [x, height, z] or [x, height, z, bank].
engine::Vec3 Node(const json& v, size_t k, std::vector<float>& banks) {
    const std::string field = Item("nodes", k);
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
        Fail(field, "must be [x, height, z] or [x, height, z, bank]");
    // The first three entries are copied into a new array because Vector refuses any other length.
    const engine::Vec3 at = Vector(json::array({v[0], v[1], v[2]}), field, kMaxCoordinate);
    float bank = 0.0f;
    if (v.size() == 4) {
        const double d = v[3].is_number() ? v[3].get<double>() : NAN;
        if (!std::isfinite(d) || std::fabs(d) > double(kMaxBank))
            Fail(field, "has a bank that " + Bound(-kMaxBank, kMaxBank) + " (degrees)");
        bank = float(d);
    }
    // Pushed even when the node names no bank, so that banks[k] always belongs to nodes[k].
    banks.push_back(bank);
    return at;
}

// The path must be a real loop: neighbouring nodes apart, no climb too steep to ride and a lap
// long enough to race.
void CheckPath(const std::vector<engine::Vec3>& nodes) {
    double lap = 0.0;
    // The modulo joins the last node to the first, so the closing stretch is checked and measured
    // like the others. It needs a list that is not empty.
    for (size_t k = 0; k < nodes.size(); ++k) {
        const engine::Vec3 d = nodes[(k + 1) % nodes.size()] - nodes[k];
        const double flat = std::sqrt(double(d.x) * d.x + double(d.z) * d.z);
        const double length = std::sqrt(flat * flat + double(d.y) * d.y);
        if (length < kMinNodeSpacing)
            Fail(Item("nodes", (k + 1) % nodes.size()),
                 "lies too close to the node before it (at least 0.5 m apart)");
        // Multiplying by the flat distance avoids dividing by zero when one node stands straight
        // above another; any rise is then too steep. Over 50 m flat, a climb of 5 m passes and one
        // of 6 m is refused as 12 %.
        if (std::fabs(double(d.y)) > double(kMaxGrade) * flat) {
            char what[160];
            std::snprintf(what, sizeof what,
                          "climbs or falls %.0f %% from the node before it, more than the %.0f "
                          "%% a vehicle can ride",
                          flat > 0.0 ? 100.0 * std::fabs(double(d.y)) / flat : 1e9,
                          100.0 * double(kMaxGrade));
            Fail(Item("nodes", (k + 1) % nodes.size()), what);
        }
        lap += length;
    }
    // The length in the message is cut to whole metres, so a lap of 99.9 m is reported as 99 m.
    if (lap < kMinLapLength)
        Fail("nodes", "make a lap of " + std::to_string(int(lap)) + " m, shorter than the " +
                          std::to_string(int(kMinLapLength)) + " m a race needs");
}

// "scenery": [{"kind": "Pine", "at": 120, "offset": -25, ...}, ...]
void ReadScenery(const json& j, float roadWidth, std::vector<TrackScenery>& out) {
    const json& list = List(j, "scenery", kMaxSceneryEntries);
    // For a road 10 m wide this is 5 + 2.5 = 7.5 m. An offset of exactly 7.5 passes, while the
    // error text rounds up and asks for 8.
    const float nearest = 0.5f * roadWidth + kSceneryClearance;
    long objects = 0;
    for (size_t k = 0; k < list.size(); ++k) {
        const json& e = list[k];
        const std::string where = Item("scenery", k);
        if (!e.is_object()) Fail(where, "must be an object");
        const auto kind = e.find("kind");
        if (kind == e.end() || !kind->is_string()) Fail(where + ".kind", "must name a kind");
        TrackScenery item;
        const std::optional<SceneryKind> found = FindSceneryKind(kind->get<std::string>());
        if (!found) {
            std::string known;
            for (const char* name : kSceneryNames)
                known += std::string(known.empty() ? "" : ", ") + name;
            Fail(where + ".kind",
                 "names an unknown kind '" + kind->get<std::string>() + "' (known: " + known + ")");
        }
        item.kind = *found;
        item.at = Number(e, where, "at", 0.0f, 0.0f, kMaxCoordinate);
        item.offset =
            Number(e, where, "offset", item.offset, -kMaxSceneryOffset, kMaxSceneryOffset);
        // Tested on the size alone, as the sign only picks the side of the road. An entry without
        // an offset gets the default, which is held to the same distance.
        if (std::fabs(item.offset) < nearest)
            Fail(where + ".offset", "puts it on the track: it must lie at least " +
                                        std::to_string(int(std::ceil(nearest))) +
                                        " m from the centre line, beyond the barriers");
        item.yaw = Number(e, where, "yaw", 0.0f, -kMaxYaw, kMaxYaw);
        item.scale = Number(e, where, "scale", 1.0f, 0.25f, 4.0f);
        // Number comes first to refuse texts and values out of range, then the type is checked. A
        // count of 2.5 is cut to 2 here but refused by the next test, and so is 3.0, which JSON
        // holds as a floating-point number.
        item.count = int(Number(e, where, "count", 1.0f, 1.0f, float(kMaxSceneryRow)));
        if (e.contains("count") && !e.at("count").is_number_integer())
            Fail(where + ".count",
                 "must be a whole number from 1 to " + std::to_string(kMaxSceneryRow));
        item.every = Number(e, where, "every", item.every, 0.5f, 1000.0f);
        // A row counts with all its objects, so the cap is on what gets placed and not on the
        // entries.
        objects += item.count;
        if (objects > kMaxSceneryObjects)
            Fail("scenery",
                 "places more than the " + std::to_string(kMaxSceneryObjects) + " objects allowed");
        out.push_back(item);
    }
}

}  // namespace

// The kind is used as an index with no check, so it must be one of the named kinds.
const char* SceneryKindName(SceneryKind kind) { return kSceneryNames[size_t(kind)]; }

std::optional<SceneryKind> FindSceneryKind(const std::string& name) {
    // Names must match exactly, capitals included; the position found is the kind.
    for (size_t k = 0; k < std::size(kSceneryNames); ++k)
        if (name == kSceneryNames[k]) return SceneryKind(k);
    return std::nullopt;
}

std::optional<TrackData> ParseTrack(const std::string& text, const std::string& source,
                                    std::string& error) {
    std::string why;
    std::optional<json> parsed = engine::ParseJson(text, false, why);
    if (!parsed || !parsed->is_object()) {
        // The reason in brackets is added only when there is one: valid JSON that is, say, a list
        // may fail here without any.
        error =
            "TRACK: " + source + " is not a JSON object" + (why.empty() ? "" : " (" + why + ")");
        return std::nullopt;
    }
    const json& j = *parsed;
    try {
        // Fields the file leaves out keep the values a new TrackData starts with, which is why
        // they are passed below as their own fallbacks.
        TrackData t;
        if (const auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) Fail("name", "must be a text");
            t.name = it->get<std::string>();
        }
        t.roadWidth = Number(j, "", "roadWidth", t.roadWidth, 2.0f, 100.0f);
        t.wallHeight = Number(j, "", "wallHeight", t.wallHeight, 0.0f, 50.0f);
        t.cameraDistance = Number(j, "", "cameraDistance", t.cameraDistance, 0.5f, 100.0f);
        t.cameraHeight = Number(j, "", "cameraHeight", t.cameraHeight, -50.0f, 100.0f);
        const json& nodes = List(j, "nodes", kMaxNodes);
        for (size_t k = 0; k < nodes.size(); ++k) t.nodes.push_back(Node(nodes[k], k, t.banks));
        // Must come before CheckPath, which would otherwise accept a loop of too few nodes or
        // report a missing path as a short lap.
        if (t.nodes.size() < 4) Fail("nodes", "needs at least 4 path nodes");
        CheckPath(t.nodes);
        // A track with no bank anywhere drops the list, so an empty list means a level road;
        // DecodeTrack accepts that or one bank for each node.
        if (std::all_of(t.banks.begin(), t.banks.end(), [](float b) { return b == 0.0f; }))
            t.banks.clear();
        const json& grid = List(j, "grid", kMaxGridSlots);
        for (size_t k = 0; k < grid.size(); ++k)
            t.grid.push_back(Placement(grid[k], Item("grid", k)));
        if (t.grid.size() < 8) Fail("grid", "needs at least 8 grid slots");
        if (!j.contains("finish")) Fail("finish", "is missing: a track needs a finish line");
        t.finish = Volume(j.at("finish"), "finish");
        // front() is sound here because the grid has been found to hold at least 8 slots.
        t.timeTrialStart = j.contains("timeTrialStart")
                               ? Placement(j.at("timeTrialStart"), "timeTrialStart")
                               : t.grid.front();
        const json& checkpoints = List(j, "checkpoints", kMaxTriggers);
        for (size_t k = 0; k < checkpoints.size(); ++k) {
            const json& c = checkpoints[k];
            const std::string where = Item("checkpoints", k);
            // Values in braces are evaluated in order, so Volume has made sure that c is an object
            // before c.value is called, which throws on anything else. A checkpoint without a type
            // compares null with the text and is an ordinary one.
            TrackCheckpoint cp{Volume(c, where), c.value("type", json()) == "TimeCheckpoint",
                               Number(c, where, "timeToAdd", 10.0f, 0.0f, 600.0f)};
            t.checkpoints.push_back(cp);
        }
        const json& brakes = List(j, "brakeZones", kMaxTriggers);
        for (size_t k = 0; k < brakes.size(); ++k) {
            const std::string where = Item("brakeZones", k);
            t.brakeZones.push_back({Volume(brakes[k], where),
                                    Number(brakes[k], where, "targetSpeed", 60.0f, 1.0f, 1000.0f)});
        }
        const json& nitro = List(j, "nitroTriggers", kMaxTriggers);
        for (size_t k = 0; k < nitro.size(); ++k)
            t.nitroTriggers.push_back(Volume(nitro[k], Item("nitroTriggers", k)));
        const json& pickups = List(j, "nitrousPickups", kMaxPickups);
        for (size_t k = 0; k < pickups.size(); ++k) {
            const std::string where = Item("nitrousPickups", k);
            t.nitrousPickups.push_back({Position(pickups[k], where),
                                        Number(pickups[k], where, "amount", 35.0f, 0.0f, 1000.0f)});
        }
        if (const auto it = j.find("drift"); it != j.end()) {
            const json& d = *it;
            if (!d.is_object()) Fail("drift", "must be an object");
            TrackDrift drift;
            drift.goldPoints = Number(d, "drift", "goldPoints", drift.goldPoints, 0.0f, 1e7f);
            drift.silverPoints = Number(d, "drift", "silverPoints", drift.silverPoints, 0.0f, 1e7f);
            drift.bronzePoints = Number(d, "drift", "bronzePoints", drift.bronzePoints, 0.0f, 1e7f);
            drift.timeLimit = Number(d, "drift", "timeLimit", drift.timeLimit, 0.0f, 3600.0f);
            // Equal medals pass: 3000, 3000, 1000 is fine and 1000, 2000, 500 is not. Medals left
            // out take their defaults, so a file that gives only one of them is compared with
            // those.
            if (!(drift.goldPoints >= drift.silverPoints &&
                  drift.silverPoints >= drift.bronzePoints && drift.bronzePoints > 0.0f))
                Fail("drift", "medals must fall from gold to silver to bronze, above 0");
            // Number's range includes 0, so zero needs its own refusal.
            if (drift.timeLimit <= 0.0f) Fail("drift.timeLimit", "must be above 0");
            t.drift = drift;
        }
        if (j.contains("initialCheckpointTime")) {
            // The key is known to be there, so the fallback of 10 is never taken; a track without
            // it keeps the optional empty.
            t.initialCheckpointTime = Number(j, "", "initialCheckpointTime", 10.0f, 0.0f, 3600.0f);
            if (*t.initialCheckpointTime <= 0.0f) Fail("initialCheckpointTime", "must be above 0");
        }
        if (j.contains("surfaces")) ReadSurfaces(j.at("surfaces"), t.surfaces);
        // Needs the road's width read above, from which the least offset is worked out.
        ReadScenery(j, t.roadWidth, t.scenery);
        return t;
    } catch (const BadTrack& bad) {
        error = "TRACK: " + source + ": " + bad.what;
    } catch (const json::exception& e) {
        // Covers what the JSON library itself throws when a value is not of the type asked for, so
        // that too ends as error text.
        error = "TRACK: " + source + ": " + e.what();
    }
    return std::nullopt;
}

std::optional<TrackData> LoadTrack(const std::string& path, std::string& error) {
    std::string why;
    // The file is read even when a record is kept, since the cache is asked with the file's text
    // and not only its path.
    std::optional<std::string> text = engine::ReadDataFile(path, why);
    if (!text) {
        error = "TRACK: cannot read " + path + " (" + why + ")";
        return std::nullopt;
    }
    const std::string cache = TrackCachePath(path);
    if (!cache.empty()) {
        if (const std::optional<std::string> kept = engine::ReadCacheFile(cache, *text)) {
            // A kept record that does not decode is no error to the caller: it is logged, and the
            // track is parsed from the text already in hand.
            if (std::optional<TrackData> track = DecodeTrack(*kept)) return track;
            engine::Log::Warning("CACHE: " + cache +
                                 " is damaged (it does not hold a track); it is built again");
        }
    }
    std::optional<TrackData> track = ParseTrack(*text, path, error);
    // Only a track that passed its checks is kept. The outcome of the write is not looked at, so
    // the track is returned either way.
    if (track && !cache.empty()) engine::WriteCacheFile(cache, *text, EncodeTrack(*track));
    return track;
}

}  // namespace scenes
