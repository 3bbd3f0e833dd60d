#include "scenes/TrackData.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace scenes {
namespace {

using nlohmann::json;

// Thrown only inside this file and turned into the error text; nothing escapes ParseTrack.
struct BadTrack {
    std::string what;
};

float Number(const json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    if (!v.is_number()) throw BadTrack{std::string("'") + key + "' is not a number"};
    const double d = v.get<double>();
    if (!std::isfinite(d)) throw BadTrack{std::string("'") + key + "' is not finite"};
    return float(d);
}

engine::Vec3 Vector(const json& v, const char* what) {
    if (!v.is_array() || v.size() != 3) throw BadTrack{std::string(what) + " must be [x, y, z]"};
    engine::Vec3 out;
    for (int k = 0; k < 3; ++k) {
        if (!v[size_t(k)].is_number()) throw BadTrack{std::string(what) + " holds a non-number"};
        out[k] = v[size_t(k)].get<float>();
        if (!std::isfinite(out[k])) throw BadTrack{std::string(what) + " is not finite"};
    }
    return out;
}

TrackPlacement Placement(const json& j, const char* what) {
    if (!j.is_object()) throw BadTrack{std::string(what) + " must be an object"};
    if (!j.contains("position")) throw BadTrack{std::string(what) + " has no position"};
    return {Vector(j.at("position"), what), Number(j, "yaw", 0.0f)};
}

TrackVolume Volume(const json& j, const char* what) {
    TrackPlacement p = Placement(j, what);
    TrackVolume v{p.position, p.yaw, j.contains("size") ? Vector(j.at("size"), what) : engine::Vec3(10, 4, 2)};
    if (v.size.x <= 0 || v.size.y <= 0 || v.size.z <= 0) throw BadTrack{std::string(what) + " has a size of 0 or less"};
    return v;
}

const json& List(const json& j, const char* key) {
    static const json empty = json::array();
    if (!j.contains(key)) return empty;
    if (!j.at(key).is_array()) throw BadTrack{std::string("'") + key + "' must be a list"};
    return j.at(key);
}

}  // namespace

std::optional<TrackData> ParseTrack(const std::string& text, const std::string& source, std::string& error) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "TRACK: " + source + " is not a JSON object";
        return std::nullopt;
    }
    try {
        TrackData t;
        t.name = j.value("name", std::string());
        t.roadWidth = Number(j, "roadWidth", t.roadWidth);
        t.wallHeight = Number(j, "wallHeight", t.wallHeight);
        t.cameraDistance = Number(j, "cameraDistance", t.cameraDistance);
        t.cameraHeight = Number(j, "cameraHeight", t.cameraHeight);
        for (const json& n : List(j, "nodes")) t.nodes.push_back(Vector(n, "a path node"));
        if (t.nodes.size() < 4) throw BadTrack{"needs at least 4 path nodes"};
        for (const json& g : List(j, "grid")) t.grid.push_back(Placement(g, "a grid slot"));
        if (t.grid.size() < 8) throw BadTrack{"needs at least 8 grid slots"};
        if (!j.contains("finish")) throw BadTrack{"has no finish line"};
        t.finish = Volume(j.at("finish"), "the finish line");
        t.timeTrialStart = j.contains("timeTrialStart") ? Placement(j.at("timeTrialStart"), "the time-trial start")
                                                        : t.grid.front();
        for (const json& c : List(j, "checkpoints")) {
            TrackCheckpoint cp{Volume(c, "a checkpoint"), c.value("type", std::string()) == "TimeCheckpoint",
                               Number(c, "timeToAdd", 10.0f)};
            t.checkpoints.push_back(cp);
        }
        for (const json& b : List(j, "brakeZones"))
            t.brakeZones.push_back({Volume(b, "a brake zone"), Number(b, "targetSpeed", 60.0f)});
        for (const json& n : List(j, "nitroTriggers")) t.nitroTriggers.push_back(Volume(n, "a nitro trigger"));
        for (const json& p : List(j, "nitrousPickups"))
            t.nitrousPickups.push_back({Vector(p.value("position", json()), "a nitrous pickup"), Number(p, "amount", 35.0f)});
        if (j.contains("drift")) {
            const json& d = j.at("drift");
            if (!d.is_object()) throw BadTrack{"'drift' must be an object"};
            TrackDrift drift;
            drift.goldPoints = Number(d, "goldPoints", drift.goldPoints);
            drift.silverPoints = Number(d, "silverPoints", drift.silverPoints);
            drift.bronzePoints = Number(d, "bronzePoints", drift.bronzePoints);
            drift.timeLimit = Number(d, "timeLimit", drift.timeLimit);
            if (!(drift.goldPoints >= drift.silverPoints && drift.silverPoints >= drift.bronzePoints &&
                  drift.bronzePoints > 0.0f))
                throw BadTrack{"the drift medals must fall from gold to silver to bronze, above 0"};
            if (drift.timeLimit <= 0.0f) throw BadTrack{"the drift time limit must be above 0"};
            t.drift = drift;
        }
        if (j.contains("initialCheckpointTime")) {
            t.initialCheckpointTime = Number(j, "initialCheckpointTime", 10.0f);
            if (*t.initialCheckpointTime <= 0.0f) throw BadTrack{"initialCheckpointTime must be above 0"};
        }
        if (t.roadWidth <= 0.0f) throw BadTrack{"roadWidth must be above 0"};
        return t;
    } catch (const BadTrack& bad) {
        error = "TRACK: " + source + ": " + bad.what;
    } catch (const json::exception& e) {
        error = "TRACK: " + source + ": " + e.what();
    }
    return std::nullopt;
}

std::optional<TrackData> LoadTrack(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "TRACK: cannot read " + path;
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return ParseTrack(buffer.str(), path, error);
}

}  // namespace scenes
