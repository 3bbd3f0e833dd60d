/*
 * Turns the level files into FreeRideLevel values on first use and hands out the same list
 * afterwards. Each text goes through ParseTrack for the track itself, then is parsed again for the
 * title, line, open-area flag and start placement. A failure comes back as an empty optional with
 * its reason in the error string, which the loader logs. The empty entry keeps its slot, so index
 * k stands for level k + 1 whatever was refused.
 */
#include "scenes/FreeRideLevels.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/runtime/DataFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"

namespace scenes {

namespace {

// A number that stays finite as a float and within the bounds of any track (1e39 is a finite
// double but an infinite float).
bool Finite(const nlohmann::json& v) {
    // The type test comes first because get<double>() throws on a value that is not a number.
    return v.is_number() && std::isfinite(v.get<double>()) &&
           std::fabs(v.get<double>()) <= 100000.0;
}

}  // namespace

std::optional<FreeRideLevel> ParseFreeRideLevel(const std::string& text, const std::string& source,
                                                std::string& error) {
    std::optional<TrackData> track = ParseTrack(text, source, error);
    if (!track) return std::nullopt;
    // ParseTrack has seen a JSON object of bounded nesting.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    // With exceptions turned off, a failed parse gives a discarded value, which is not an object
    // either, so both cases end here.
    if (!j.is_object()) {
        error = "TRACK: " + source + " is not a JSON object";
        return std::nullopt;
    }
    FreeRideLevel level;
    level.track = std::move(*track);
    const auto fail = [&](const std::string& why) {
        error = "TRACK: " + source + ": " + why;
        return std::nullopt;
    };
    if (!j.contains("title") || !j.at("title").is_string() ||
        j.at("title").get<std::string>().empty())
        return fail("has no title");
    level.title = j.at("title").get<std::string>();
    // A 'line' of the wrong type is ignored and stays empty, while a wrong 'openArea' refuses the
    // file.
    if (j.contains("line") && j.at("line").is_string())
        level.line = j.at("line").get<std::string>();
    if (j.contains("openArea")) {
        if (!j.at("openArea").is_boolean()) return fail("'openArea' must be true or false");
        level.openArea = j.at("openArea").get<bool>();
    }
    if (!j.contains("start") || !j.at("start").is_object()) return fail("has no start placement");
    const nlohmann::json& start = j.at("start");
    // A missing position becomes null and fails the array test below. The size is tested before
    // the elements are read, so [1, 2] is refused without touching a third one.
    const nlohmann::json position = start.value("position", nlohmann::json());
    if (!position.is_array() || position.size() != 3 || !Finite(position[0]) ||
        !Finite(position[1]) || !Finite(position[2]))
        return fail("the start placement needs a position [x, y, z]");
    level.start.position =
        engine::Vec3(position[0].get<float>(), position[1].get<float>(), position[2].get<float>());
    const nlohmann::json yaw = start.value("yaw", nlohmann::json(0.0));
    if (!Finite(yaw)) return fail("the start placement's yaw is not a number");
    level.start.yaw = yaw.get<float>();
    return level;
}

const std::vector<std::optional<FreeRideLevel>>& FreeRideLevels() {
    // A function-local static is filled once, on the first call, so references into the list stay
    // valid for the rest of the run.
    static const std::vector<std::optional<FreeRideLevel>> levels = [] {
        std::vector<std::optional<FreeRideLevel>> out;
        for (int k = 1; k <= kFreeRideLevelCount; ++k) {
            const std::string path =
                engine::Paths::AssetPath("freeride/level" + std::to_string(k) + ".json");
            std::string error;
            std::optional<FreeRideLevel> level;
            if (std::optional<std::string> text = engine::ReadDataFile(path, error)) {
                level = ParseFreeRideLevel(*text, path, error);
            } else {
                // The reader's reason is formatted into the new text before the assignment
                // replaces it.
                error = fmt::format("TRACK: cannot read {} ({})", path, error);
            }
            if (!level) engine::Log::Error(error);
            out.push_back(std::move(level));
        }
        return out;
    }();
    return levels;
}

}  // namespace scenes
