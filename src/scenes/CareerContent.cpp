/*
 * Turns the three JSON tables into records and hands them out for the rest of the run. Each parser
 * checks its file's fields and, for bikes and riders, that the first entry is unlocked. Each
 * accessor passes its parser to the shared loader the first time it is called and keeps the result
 * in a function static. The lookups at the end go through the bike accessor, so they too may
 * trigger that first load.
 */
#include "scenes/CareerContent.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "core/ContentFile.h"
#include "core/Keys.h"
#include "platform/store/PreferenceStore.h"

namespace scenes {

using core::ContentFields;
using core::LoadShippedContent;
using core::ParseContentDocument;
using core::ParseContentList;
using nlohmann::json;

namespace {

constexpr int kMaxStat = 1000;
// Well inside a 32-bit int, so a price that passes the check fits its field.
constexpr int kMaxPrice = 100000000;

}  // namespace

std::optional<std::vector<BikeRecord>> ParseBikes(const std::string& text,
                                                  const std::string& source, std::string& error) {
    // The lambda is the table's schema, filling one record from one entry. Problems come back
    // through error, with an empty result.
    auto bikes = ParseContentList<BikeRecord>(text, source, "bikes", kCareerBikeCount, error,
                                              [](ContentFields& f, BikeRecord& b) {
                                                  f.Text("name", b.name);
                                                  f.Text("sprite", b.sprite, false);
                                                  f.Int("price", b.price, 0, kMaxPrice);
                                                  f.Bool("unlocked", b.unlocked);
                                                  // Speed and maxSpeed start at 1, so a bike that
                                                  // cannot move is refused; the other stats may be 0.
                                                  f.Int("speed", b.speed, 1, kMaxStat);
                                                  f.Int("braking", b.braking, 0, kMaxStat);
                                                  f.Int("handling", b.handling, 0, kMaxStat);
                                                  f.Int("torque", b.torque, 0, kMaxStat);
                                                  f.Int("maxSpeed", b.maxSpeed, 1, kMaxStat);
                                                  f.Int("maxBraking", b.maxBraking, 0, kMaxStat);
                                                  f.Int("maxHandling", b.maxHandling, 0, kMaxStat);
                                                  f.Int("maxTorque", b.maxTorque, 0, kMaxStat);
                                                  // The false makes the paint optional: a bike without
                                                  // one keeps the light grey BikeRecord starts with.
                                                  f.Colour("paint", b.paint, false);
                                              });
    // front() needs a non-empty list; the exact count asked for above (5) guarantees one whenever
    // bikes holds a value.
    if (bikes && !bikes->front().unlocked) {
        // With every bike locked and no coins yet the career could not start.
        error = "CONTENT: " + source + ": the first bike must be unlocked";
        return std::nullopt;
    }
    return bikes;
}

std::optional<std::vector<RiderRecord>> ParseRiders(const std::string& text,
                                                    const std::string& source, std::string& error) {
    auto riders = ParseContentList<RiderRecord>(text, source, "riders", kCareerRiderCount, error,
                                                [](ContentFields& f, RiderRecord& r) {
                                                    f.Text("name", r.name);
                                                    f.Text("portrait", r.portrait, false);
                                                    f.Int("price", r.price, 0, kMaxPrice);
                                                    f.Bool("unlocked", r.unlocked);
                                                    f.Colour("suit", r.suit);
                                                    f.Colour("helmet", r.helmet);
                                                });
    // The same rule as for bikes: the career needs one rider who is free to use from the start.
    if (riders && !riders->front().unlocked) {
        error = "CONTENT: " + source + ": the first rider must be unlocked";
        return std::nullopt;
    }
    return riders;
}

std::optional<MenuLinks> ParseLinks(const std::string& text, const std::string& source,
                                    std::string& error) {
    std::optional<json> doc = ParseContentDocument(text, source, error);
    if (!doc) return std::nullopt;
    MenuLinks links;
    std::string problem;
    // The reader reports through problem, so that string must outlive it; still empty at the end
    // means the fields were fine.
    ContentFields f(*doc, "", problem);
    f.Text("privacyPolicy", links.privacyPolicy);
    f.Text("rateUs", links.rateUs);
    f.Text("promotedGame1", links.promotedGame1);
    f.Text("promotedGame2", links.promotedGame2);
    // Finish comes before the test of problem, so that anything it reports also refuses the file.
    f.Finish();
    if (!problem.empty()) {
        error = "CONTENT: " + source + ": " + problem;
        return std::nullopt;
    }
    return links;
}

const std::vector<BikeRecord>& CareerBikes() {
    // The static is filled on the first call and never changed, so references and pointers into it
    // stay good for the whole run.
    static const std::vector<BikeRecord> bikes = LoadShippedContent<std::vector<BikeRecord>>(
        "bikes.json", "the garage offers no bikes", ParseBikes);
    return bikes;
}

const std::vector<RiderRecord>& CareerRiders() {
    static const std::vector<RiderRecord> riders = LoadShippedContent<std::vector<RiderRecord>>(
        "riders.json", "the rider screen offers no riders", ParseRiders);
    return riders;
}

const MenuLinks& CareerLinks() {
    static const MenuLinks links =
        LoadShippedContent<MenuLinks>("links.json", "the menus open no links", ParseLinks);
    return links;
}

int StoredCareerBike() {
    const int bike = engine::Prefs::GetInt(Keys::CurrentBike, 0);
    // With five bikes a stored 4 stays 4, while 5 or -1 gives 0. An empty table also gives 0,
    // which is then no valid index, so check the size before using it. The stored value is not
    // rewritten.
    return bike >= 0 && size_t(bike) < CareerBikes().size() ? bike : 0;
}

// Compares names exactly and returns the first match. The pointer leads into the static table, so
// the caller must not free it.
const BikeRecord* CareerBikeNamed(std::string_view name) {
    for (const BikeRecord& b : CareerBikes())
        if (b.name == name) return &b;
    return nullptr;
}

}  // namespace scenes
