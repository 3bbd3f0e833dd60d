/*
 * Loads a JSON settings file and copies its values out under type and range checks. ReadFile
 * yields a document whose top level is an object; a Reader then walks that object key by key, and
 * nested objects get Readers of their own. All Readers of one walk share a single error string:
 * once it is filled, Find returns nothing and the remaining outputs stay as they were. Values
 * copied before the failure are not rolled back. Finish belongs after the last read, because it
 * reports the keys nobody asked for.
 */
#include "platform/packages/SettingsFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "platform/runtime/DataFile.h"
#include "platform/runtime/Log.h"

namespace engine::settings {

std::optional<nlohmann::json> ReadFile(const std::string& path, Presence presence,
                                       std::string_view module, std::string_view fallback) {
    const std::string head = std::string(module) + ": settings file " + path;
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be queried counts as missing.
    if (!std::filesystem::exists(path, ec)) {
        if (presence == Presence::Required)
            Log::Error(head + " is missing; " + std::string(fallback));
        return std::nullopt;
    }
    std::string why;
    const std::optional<std::string> text = ReadDataFile(path, why);
    if (!text) {
        Log::Error(head + " cannot be read (" + why + "); " + std::string(fallback));
        return std::nullopt;
    }
    // Comments are allowed: these files are edited by hand.
    std::optional<nlohmann::json> doc = ParseJson(*text, true, why);
    if (!doc) {
        Log::Error(head + " is malformed (" + why + "); " + std::string(fallback));
        return std::nullopt;
    }
    // Valid JSON such as [] or 3 gets this far, but Reader needs keys to look up and iterate.
    if (!doc->is_object()) {
        Log::Error(head + " is malformed (the top level must be an object); " +
                   std::string(fallback));
        return std::nullopt;
    }
    return doc;
}

// Only a reference and a pointer are kept, so the document and the error string must outlive the
// Reader. The string must start empty, or ok() is false from the outset.
Reader::Reader(const nlohmann::json& object, std::string path, std::string* error)
    : object_(object), path_(std::move(path)), error_(error) {}

std::string Reader::Name(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

void Reader::Fail(std::string_view key, std::string_view what) {
    if (!error_->empty()) return;
    *error_ = "'" + Name(key) + "' " + std::string(what);
}

const nlohmann::json* Reader::Find(std::string_view key) {
    // Noted before the lookup, so Finish knows the key even when it is absent.
    seen_.emplace_back(key);
    if (!ok()) return nullptr;
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
}

bool Reader::Finish() {
    for (auto it = object_.begin(); it != object_.end() && ok(); ++it)
        if (std::find(seen_.begin(), seen_.end(), it.key()) == seen_.end())
            Fail(it.key(), "is not a known setting");
    return ok();
}

void Reader::Bool(std::string_view key, bool& out) {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    // An absent key leaves the default in out, but an explicit null is a present value and fails
    // here.
    if (!v->is_boolean()) return Fail(key, "must be true or false");
    out = v->get<bool>();
}

void Reader::String(std::string_view key, std::string& out) {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    if (!v->is_string()) return Fail(key, "must be a text");
    out = v->get<std::string>();
}

void Reader::Seconds(std::string_view key, float& out, float max) {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    const double s = v->is_number() ? v->get<double>() : -1.0;
    // Both ends are allowed: with max 60, 0 and 60 pass while 60.5 fails.
    if (!v->is_number() || !std::isfinite(s) || s < 0.0 || s > max) {
        std::ostringstream what;
        what << "must be a number of seconds from 0 to " << max;
        return Fail(key, what.str());
    }
    out = float(s);
}

void Reader::Choice(std::string_view key, const std::vector<std::string_view>& names, int& out) {
    const nlohmann::json* v = Find(key);
    if (!v) return;
    const std::string s = v->is_string() ? v->get<std::string>() : std::string();
    auto it = std::find(names.begin(), names.end(), s);
    // The type is tested again because a non-string was turned into empty text, which must not
    // match a name.
    if (!v->is_string() || it == names.end()) {
        std::string what = "must be one of";
        for (size_t i = 0; i < names.size(); ++i)
            what += (i ? ", \"" : " \"") + std::string(names[i]) + "\"";
        return Fail(key, what);
    }
    out = int(it - names.begin());
}

std::optional<Reader> Reader::Object(std::string_view key) {
    const nlohmann::json* v = Find(key);
    if (!v) return std::nullopt;
    if (!v->is_object()) {
        Fail(key, "must be an object");
        return std::nullopt;
    }
    // The child shares the error but has its own list of seen keys, so it needs its own Finish;
    // the parent's covers only the parent's keys. Under path "a", key "b" makes the child report
    // "a.b.c".
    return Reader(*v, Name(key), error_);
}

}  // namespace engine::settings
