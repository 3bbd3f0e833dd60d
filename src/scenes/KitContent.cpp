/*
 * Turns the race kit's JSON into tables of vehicles, tracks, colours and rims. KitContentTable
 * reads the file on first use and hands the text to ParseKitContent, which sends each list through
 * one shared Checker. For each entry a Read function fills a record, then a callback tests it for
 * duplicates and stores it. A bad entry is dropped and its problem noted while the good ones stay,
 * so a caller can get usable content and an error text together.
 */
#include "scenes/KitContent.h"

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "core/ContentFile.h"
#include "platform/runtime/DataFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"

namespace scenes {

using Fields = core::ContentFields;
using nlohmann::json;

namespace {

constexpr int kMaxPrice = 100000000;

// Tries the values 0 to count - 1, so the enum has to run without gaps from 0 and `name` must
// cover that range. The match is exact, case included, and `out` is left alone when nothing
// matches.
template <class Enum>
bool EnumByName(const std::string& text, int count, const char* (*name)(Enum), Enum& out) {
    for (int k = 0; k < count; ++k)
        if (text == name(Enum(k))) {
            out = Enum(k);
            return true;
        }
    return false;
}

// Indexed by the enum's value, so the order must follow AiDifficulty, and the count must match the
// 4 passed in ReadTrack. The file's 'difficulty' is compared with these strings, so changing one
// rejects files that use the present text.
const char* DifficultyName(Kestrix::AiDifficulty d) {
    static const char* const kNames[] = {"Custom", "Easy", "Meduim", "Hard"};
    return kNames[int(d)];
}

// Collects the problems of one file; entries with a problem are left out.
class Checker {
public:
    // Keeps a reference to the caller's list, which therefore has to outlive the Checker.
    explicit Checker(std::vector<std::string>& problems) : problems_(problems) {}

    // Walks the list under `key`, parsing each object with `one`; `keep` gets the good ones.
    template <class Record, class One, class Keep>
    void List(const json& doc, const char* key, One one, Keep keep) {
        auto it = doc.find(key);
        // A missing list is reported just like one of the wrong type; an empty list is fine.
        if (it == doc.end() || !it->is_array()) {
            problems_.push_back(std::string("'") + key + "' must be a list");
            return;
        }
        for (size_t k = 0; k < it->size(); ++k) {
            const json& entry = (*it)[k];
            // Prefix for the entry's messages, counted from 0: the third track is "tracks[2]: ".
            const std::string where = key + std::string("[") + std::to_string(k) + "]: ";
            if (!entry.is_object()) {
                problems_.push_back(where + "must be an object");
                continue;
            }
            std::string problem;
            Fields f(entry, where, problem);
            Record r;
            one(f, r, problem, where);
            // Must come before the test below, so that a problem found on finishing still drops
            // the entry.
            f.Finish();
            // `keep` runs only for entries that parsed well, so a rejected entry doesn't claim its
            // name or id and a later one may still use it.
            if (problem.empty()) problem = keep(r, where);
            if (!problem.empty()) problems_.push_back(problem);
        }
    }

    // A name every stored key can be built from, not used by another vehicle or track.
    std::string Name(const std::string& name, const std::string& where) {
        if (name.empty()) return where + "'name' must not be empty";
        // isdigit is undefined for negative values, which a plain char outside ASCII can have;
        // hence the cast.
        if (std::isdigit(static_cast<unsigned char>(name.front())))
            return where + "'name' " + name + " must not start with a digit";
        // The insert both tests and claims the name. One Checker serves both lists, so a track
        // can't take a vehicle's name either.
        if (!names_.insert(name).second)
            return where + "'name' " + name + " is used twice (vehicles and tracks share keys)";
        return {};
    }

private:
    std::vector<std::string>& problems_;
    std::set<std::string> names_;
};

void ReadVehicle(Fields& f, KitVehicleRecord& v, std::string& problem, const std::string& where) {
    f.Text("name", v.name);
    f.Text("resourceName", v.resourceName);
    std::string kind;
    f.Text("kind", kind);
    f.Int("price", v.price, 0, kMaxPrice);
    f.Bool("owned", v.owned);
    f.Float("speed", v.speed, 0.0f, 1.0f);
    f.Float("acceleration", v.acceleration, 0.0f, 1.0f);
    f.Float("handling", v.handling, 0.0f, 1.0f);
    f.Float("braking", v.braking, 0.0f, 1.0f);
    // An earlier field problem is kept, not overwritten by a complaint about a kind that may not
    // have been read.
    if (!problem.empty()) return;
    if (kind == "car") v.kind = KitVehicleKind::Car;
    else if (kind == "bike") v.kind = KitVehicleKind::Bike;
    else problem = where + "'kind' must be \"car\" or \"bike\"";
}

void ReadTrack(Fields& f, KitTrackRecord& t, std::string& problem, const std::string& where) {
    f.Text("name", t.name);
    f.Text("sceneName", t.sceneName);
    f.Text("length", t.length);
    f.Text("preview", t.preview, false);
    std::string type, difficulty;
    f.Text("raceType", type);
    f.Text("difficulty", difficulty);
    f.Int("laps", t.laps, 1, 1000);
    f.Int("opponents", t.opponents, 0, 1000);
    f.Int("price", t.price, 0, kMaxPrice);
    f.Bool("owned", t.owned);
    // The checks below run on fields that were read without a problem, and the first that fails
    // sets the message.
    if (!problem.empty()) return;
    if (t.sceneName.empty()) problem = where + "'sceneName' must not be empty";
    else if (!EnumByName(type, 7, &Kestrix::RaceTypeName, t.raceType))
        problem = where + "'raceType' " + type + " is not a race type";
    else if (!EnumByName(difficulty, 4, &DifficultyName, t.difficulty))
        problem = where + "'difficulty' " + difficulty + " is not a difficulty";
}

// The unnamed parameters are there because List passes the same four arguments to each reader.
// Repeated ids are caught later, in the callback that stores the offer.
void ReadOffer(Fields& f, KitOfferRecord& o, std::string&, const std::string&) {
    f.Int("id", o.id, 0, 1000000);
    f.Text("name", o.name);
    f.Int("price", o.price, 0, kMaxPrice);
    f.Colour("colour", o.colour);
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "; ") + p;
    return out;
}

}  // namespace

KitContent ParseKitContent(const std::string& text, const std::string& source, std::string& error) {
    KitContent content;
    error.clear();
    std::string why;
    // Text that fails to parse becomes a null value, which is not an object, so it takes the same
    // exit as a valid document of another type.
    const json doc = engine::ParseJson(text, true, why).value_or(json());
    if (!doc.is_object()) {
        error = "KIT: " + source + " is not a JSON object; the race kit offers nothing";
        return content;
    }
    std::vector<std::string> problems;
    Checker check(problems);
    check.List<KitVehicleRecord>(doc, "vehicles", ReadVehicle,
                                 [&](KitVehicleRecord& v, const std::string& where) {
                                     std::string p = check.Name(v.name, where);
                                     if (p.empty()) content.vehicles.push_back(v);
                                     return p;
                                 });
    check.List<KitTrackRecord>(doc, "tracks", ReadTrack,
                               [&](KitTrackRecord& t, const std::string& where) {
                                   std::string p = check.Name(t.name, where);
                                   if (p.empty()) content.tracks.push_back(t);
                                   return p;
                               });
    for (const auto& entry :
         {std::pair{"colours", &content.colours}, std::pair{"rims", &content.rims}}) {
        // Named copies, not a structured binding: the lambda below captures the list.
        const char* key = entry.first;
        auto* list = entry.second;
        // Fresh for each list: a colour and a rim may both have id 3, but two rims may not.
        std::set<int> ids;
        check.List<KitOfferRecord>(
            doc, key, ReadOffer, [&](KitOfferRecord& o, const std::string& where) -> std::string {
                if (!ids.insert(o.id).second)
                    return where + "'id' " + std::to_string(o.id) + " is used twice";
                list->push_back(o);
                return {};
            });
    }
    // Set even though content is returned, so a non-empty error here doesn't mean that the tables
    // are empty.
    if (!problems.empty())
        error = "KIT: " + source + ": " + Joined(problems) + "; the race kit offers the rest";
    return content;
}

const KitContent& KitContentTable() {
    // Built once, on the first call, and shared by later ones; a change to the file shows only
    // after a restart.
    static const KitContent content = [] {
        const std::string path = engine::Paths::AssetPath("config/kit.json");
        std::string error;
        const std::optional<std::string> text = engine::ReadDataFile(path, error);
        if (!text) {
            engine::Log::Error("KIT: " + path + " cannot be read (" + error +
                               "); the race kit offers nothing");
            return KitContent{};
        }
        KitContent parsed = ParseKitContent(*text, path, error);
        if (!error.empty()) engine::Log::Error(error);
        return parsed;
    }();
    return content;
}

}  // namespace scenes
