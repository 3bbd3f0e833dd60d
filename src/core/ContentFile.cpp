/*
 * Checks JSON objects field by field and reads the files they come from. Each getter asks Find for
 * its key, tests the type and any limits, and reports a problem through Fail. After the first
 * problem the remaining getters do nothing, so a reader can call them in a row and test the error
 * once, after Finish. The error string must be empty at the start, or no field is read.
 */
#include "core/ContentFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/runtime/DataFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"

namespace core {

using nlohmann::json;

void ContentFields::Text(const char* key, std::string& out, bool required) {
    const json* v = Find(key, required);
    if (!v) return;
    if (!v->is_string()) return Fail(key, "must be a text");
    out = v->get<std::string>();
}

void ContentFields::Int(const char* key, int& out, int min, int max) {
    const json* v = Find(key, true);
    if (!v) return;
    // A value written as 5.0 is refused too, since the parser stores it as a floating-point
    // number.
    if (!v->is_number_integer()) return Fail(key, "must be a whole number");
    const auto n = v->get<long long>();
    // Compared as long long before narrowing, so 3000000000 is refused instead of wrapping into
    // the int range.
    if (n < min || n > max)
        return Fail(key, "must lie between " + std::to_string(min) + " and " + std::to_string(max));
    out = int(n);
}

void ContentFields::Float(const char* key, float& out, float min, float max) {
    const json* v = Find(key, true);
    if (!v) return;
    if (!v->is_number()) return Fail(key, "must be a number");
    const double n = v->get<double>();
    // Phrased as "not inside" so that NaN, for which both comparisons are false, would be refused
    // as well.
    if (!(n >= min && n <= max))
        return Fail(key, "must lie between " + std::to_string(min) + " and " + std::to_string(max));
    out = float(n);
}

void ContentFields::Bool(const char* key, bool& out) {
    const json* v = Find(key, true);
    if (!v) return;
    if (!v->is_boolean()) return Fail(key, "must be true or false");
    out = v->get<bool>();
}

void ContentFields::Colour(const char* key, engine::Vec3& out, bool required) {
    const json* v = Find(key, required);
    if (!v) return;
    if (!v->is_array() || v->size() != 3)
        return Fail(key, "must be three numbers (red, green, blue)");
    for (size_t k = 0; k < 3; ++k) {
        const json& c = (*v)[k];
        if (!c.is_number() || c.get<double>() < 0.0 || c.get<double>() > 1.0)
            return Fail(key, "must hold numbers between 0 and 1");
        // Components are written one at a time, so a bad third number leaves the first two
        // changed; the record must be dropped on error, as ParseContentList does.
        out[int(k)] = c.get<float>();
    }
}

// Call it after all getters, because a key not yet asked for counts as unknown.
void ContentFields::Finish() {
    if (!error_.empty()) return;
    for (auto it = obj_.begin(); it != obj_.end(); ++it)
        if (std::find(seen_.begin(), seen_.end(), it.key()) == seen_.end())
            return Fail(it.key().c_str(), "is not a known field");
}

const json* ContentFields::Find(const char* key, bool required) {
    seen_.emplace_back(key);
    if (!error_.empty()) return nullptr;
    auto it = obj_.find(key);
    if (it == obj_.end()) {
        // A missing optional key is no error: the getter returns and the output keeps the value it
        // had.
        if (required) Fail(key, "is missing");
        return nullptr;
    }
    return &*it;
}

void ContentFields::Fail(const char* key, const std::string& what) {
    // Only the first problem is kept. With where_ "items[2]: " and key "name" it reads "items[2]:
    // 'name' is missing".
    if (error_.empty()) error_ = where_ + "'" + key + "' " + what;
}

std::optional<json> ParseContentDocument(const std::string& text, const std::string& source,
                                         std::string& error) {
    std::string why;
    std::optional<json> doc = engine::ParseJson(text, true, why);
    // Valid JSON of another kind, such as a list at the top, is refused just like text that does
    // not parse.
    if (!doc || !doc->is_object()) {
        error = "CONTENT: " + source + " is not a JSON object";
        return std::nullopt;
    }
    return doc;
}

// An empty file also gives "", so callers must test error and not the text.
std::string ReadContentFile(const std::string& path, std::string& error) {
    std::string why;
    std::optional<std::string> text = engine::ReadDataFile(path, why);
    if (!text) {
        error = "CONTENT: " + path + " cannot be read (" + why + ")";
        return {};
    }
    return std::move(*text);
}

std::string ShippedContentPath(const char* file) {
    return engine::Paths::AssetPath(std::string("config/") + file);
}

// Joins the problem and its consequence in one log line for a refused table.
void LogRefusedContent(const std::string& error, const char* fallback) {
    engine::Log::Error(error + "; " + fallback);
}

}  // namespace core
