#include "scenes/CareerContent.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/Keys.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/store/PreferenceStore.h"
#include "scenes/ContentFields.h"

namespace scenes {

using nlohmann::json;

namespace {

std::optional<json> ParseDocument(const std::string& text, const std::string& source,
                                  std::string& error) {
    json doc = json::parse(text, nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "CONTENT: " + source + " is not a JSON object";
        return std::nullopt;
    }
    return doc;
}

// The list under `key` with exactly `count` objects, each parsed by `one`.
template <class Record>
std::optional<std::vector<Record>> ParseList(const std::string& text, const std::string& source,
                                             const char* key, int count, std::string& error,
                                             const std::function<void(Fields&, Record&)>& one) {
    std::optional<json> doc = ParseDocument(text, source, error);
    if (!doc) return std::nullopt;
    auto it = doc->find(key);
    if (it == doc->end() || !it->is_array()) {
        error = "CONTENT: " + source + ": '" + key + "' must be a list";
        return std::nullopt;
    }
    if (int(it->size()) != count) {
        error = "CONTENT: " + source + ": '" + key + "' must hold " + std::to_string(count) +
                " entries, not " + std::to_string(it->size());
        return std::nullopt;
    }
    std::vector<Record> out;
    for (size_t k = 0; k < it->size(); ++k) {
        const json& entry = (*it)[k];
        std::string problem;
        const std::string where = key + std::string("[") + std::to_string(k) + "]: ";
        if (!entry.is_object()) {
            error = "CONTENT: " + source + ": " + where + "must be an object";
            return std::nullopt;
        }
        Fields f(entry, where, problem);
        Record r;
        one(f, r);
        f.Finish();
        if (!problem.empty()) {
            error = "CONTENT: " + source + ": " + problem;
            return std::nullopt;
        }
        out.push_back(std::move(r));
    }
    return out;
}

std::string ReadText(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "CONTENT: " + path + " cannot be read";
        return {};
    }
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

template <class T>
T LoadShipped(const char* file, const char* fallback,
              const std::function<std::optional<T>(const std::string&, const std::string&,
                                                   std::string&)>& parse) {
    const std::string path = engine::Paths::AssetPath(std::string("config/") + file);
    std::string error;
    const std::string text = ReadText(path, error);
    std::optional<T> parsed;
    if (error.empty()) parsed = parse(text, path, error);
    if (!parsed) {
        engine::Log::Error(error + "; " + fallback);
        return T{};
    }
    return *parsed;
}

constexpr int kMaxStat = 1000;
constexpr int kMaxPrice = 100000000;

}  // namespace

std::optional<std::vector<BikeRecord>> ParseBikes(const std::string& text,
                                                  const std::string& source, std::string& error) {
    auto bikes = ParseList<BikeRecord>(text, source, "bikes", kCareerBikeCount, error,
                                       [](Fields& f, BikeRecord& b) {
                                           f.Text("name", b.name);
                                           f.Text("sprite", b.sprite, false);
                                           f.Int("price", b.price, 0, kMaxPrice);
                                           f.Bool("unlocked", b.unlocked);
                                           f.Int("speed", b.speed, 1, kMaxStat);
                                           f.Int("braking", b.braking, 0, kMaxStat);
                                           f.Int("handling", b.handling, 0, kMaxStat);
                                           f.Int("torque", b.torque, 0, kMaxStat);
                                           f.Int("maxSpeed", b.maxSpeed, 1, kMaxStat);
                                           f.Int("maxBraking", b.maxBraking, 0, kMaxStat);
                                           f.Int("maxHandling", b.maxHandling, 0, kMaxStat);
                                           f.Int("maxTorque", b.maxTorque, 0, kMaxStat);
                                           f.Colour("paint", b.paint, false);
                                       });
    if (bikes && !bikes->front().unlocked) {
        // With every bike locked and no coins yet the career could not start.
        error = "CONTENT: " + source + ": the first bike must be unlocked";
        return std::nullopt;
    }
    return bikes;
}

std::optional<std::vector<RiderRecord>> ParseRiders(const std::string& text,
                                                    const std::string& source, std::string& error) {
    auto riders = ParseList<RiderRecord>(text, source, "riders", kCareerRiderCount, error,
                                         [](Fields& f, RiderRecord& r) {
                                             f.Text("name", r.name);
                                             f.Text("portrait", r.portrait, false);
                                             f.Int("price", r.price, 0, kMaxPrice);
                                             f.Bool("unlocked", r.unlocked);
                                             f.Colour("suit", r.suit);
                                             f.Colour("helmet", r.helmet);
                                         });
    if (riders && !riders->front().unlocked) {
        error = "CONTENT: " + source + ": the first rider must be unlocked";
        return std::nullopt;
    }
    return riders;
}

std::optional<MenuLinks> ParseLinks(const std::string& text, const std::string& source,
                                    std::string& error) {
    std::optional<json> doc = ParseDocument(text, source, error);
    if (!doc) return std::nullopt;
    MenuLinks links;
    std::string problem;
    Fields f(*doc, "", problem);
    f.Text("privacyPolicy", links.privacyPolicy);
    f.Text("rateUs", links.rateUs);
    f.Text("promotedGame1", links.promotedGame1);
    f.Text("promotedGame2", links.promotedGame2);
    f.Finish();
    if (!problem.empty()) {
        error = "CONTENT: " + source + ": " + problem;
        return std::nullopt;
    }
    return links;
}

const std::vector<BikeRecord>& CareerBikes() {
    static const std::vector<BikeRecord> bikes = LoadShipped<std::vector<BikeRecord>>(
        "bikes.json", "the garage offers no bikes", ParseBikes);
    return bikes;
}

const std::vector<RiderRecord>& CareerRiders() {
    static const std::vector<RiderRecord> riders = LoadShipped<std::vector<RiderRecord>>(
        "riders.json", "the rider screen offers no riders", ParseRiders);
    return riders;
}

const MenuLinks& CareerLinks() {
    static const MenuLinks links =
        LoadShipped<MenuLinks>("links.json", "the menus open no links", ParseLinks);
    return links;
}

int StoredCareerBike() {
    const int bike = engine::Prefs::GetInt(Keys::CurrentBike, 0);
    return bike >= 0 && size_t(bike) < CareerBikes().size() ? bike : 0;
}

const BikeRecord* CareerBikeNamed(std::string_view name) {
    for (const BikeRecord& b : CareerBikes())
        if (b.name == name) return &b;
    return nullptr;
}

}  // namespace scenes
