/*
 * Copies typed, checked values out of one JSON object into the caller's variables. A getter asks
 * Find for its key, checks kind and range, then either writes the output or calls Fail. The error
 * text belongs to the caller, and once it is filled later reads do nothing, so a row can be read
 * without tests in between. Finish comes last, because it takes any key not asked for by then as
 * unknown.
 */
#pragma once
// Reading the content tables' JSON objects field by field, keeping the first problem found
// (shared by the career's and the race kit's tables).
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/runtime/Math.h"

namespace scenes {

// Copies fields out of one JSON object and keeps the first problem found.
class Fields {
    using json = nlohmann::json;

public:
    Fields(const json& obj, std::string where, std::string& error)
        : obj_(obj), where_(std::move(where)), error_(error) {}

    // An absent optional key is no error and leaves out as it was, so the caller's default stands.
    void Text(const char* key, std::string& out, bool required = true) {
        const json* v = Find(key, required);
        if (!v) return;
        if (!v->is_string()) return Fail(key, "must be a text");
        out = v->get<std::string>();
    }
    void Int(const char* key, int& out, int min, int max) {
        const json* v = Find(key, true);
        if (!v) return;
        if (!v->is_number_integer()) return Fail(key, "must be a whole number");
        // Read wide and compared before narrowing, so 3000000000 is refused and not wrapped into
        // an int.
        const auto n = v->get<long long>();
        if (n < min || n > max)
            return Fail(key,
                        "must lie between " + std::to_string(min) + " and " + std::to_string(max));
        out = int(n);
    }
    void Float(const char* key, float& out, float min, float max) {
        const json* v = Find(key, true);
        if (!v) return;
        if (!v->is_number()) return Fail(key, "must be a number");
        const double n = v->get<double>();
        // Written as a negation so that a NaN, which fails both comparisons, is refused too.
        if (!(n >= min && n <= max))
            return Fail(key,
                        "must lie between " + std::to_string(min) + " and " + std::to_string(max));
        out = float(n);
    }
    void Bool(const char* key, bool& out) {
        const json* v = Find(key, true);
        if (!v) return;
        if (!v->is_boolean()) return Fail(key, "must be true or false");
        out = v->get<bool>();
    }
    void Colour(const char* key, engine::Vec3& out, bool required = true) {
        const json* v = Find(key, required);
        if (!v) return;
        if (!v->is_array() || v->size() != 3)
            return Fail(key, "must be three numbers (red, green, blue)");
        for (size_t k = 0; k < 3; ++k) {
            const json& c = (*v)[k];
            if (!c.is_number() || c.get<double>() < 0.0 || c.get<double>() > 1.0)
                return Fail(key, "must hold numbers between 0 and 1");
            // Stored as each part passes: [0.5, 2, 0] sets red to 0.5 and then fails, so out
            // counts only while the error is empty.
            out[int(k)] = c.get<float>();
        }
    }
    // Every key must be one this table knows, so a misspelt field is not silently ignored.
    void Finish() {
        if (!error_.empty()) return;
        for (auto it = obj_.begin(); it != obj_.end(); ++it)
            if (std::find(seen_.begin(), seen_.end(), it.key()) == seen_.end())
                return Fail(it.key().c_str(), "is not a known field");
    }

private:
    const json* Find(const char* key, bool required) {
        seen_.emplace_back(key);
        // The error may come from an earlier object that shares the string.
        if (!error_.empty()) return nullptr;
        auto it = obj_.find(key);
        if (it == obj_.end()) {
            if (required) Fail(key, "is missing");
            return nullptr;
        }
        return &*it;
    }
    void Fail(const char* key, const std::string& what) {
        // No separator is added after where_: with "rider 2: " a missing price reads "rider 2:
        // 'price' is missing".
        if (error_.empty()) error_ = where_ + "'" + key + "' " + what;
    }

    // Held by reference, like error_, so both must outlive the reader.
    const json& obj_;
    std::string where_;
    std::string& error_;
    std::vector<std::string> seen_;
};

}  // namespace scenes
