#pragma once
// Reading the shipped content tables (assets/config/*.json): a table that cannot be used
// (missing, not JSON, a wrong or missing field, an unknown field, the wrong number of entries)
// is refused whole with one error line that names the file and the problem. The files may hold
// // comments.
#include <fmt/format.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Math.h"

namespace core {

// Copies fields out of one JSON object and keeps the first problem found.
class ContentFields {
public:
    ContentFields(const nlohmann::json& obj, std::string where, std::string& error)
        : obj_(obj), where_(std::move(where)), error_(error) {}

    void Text(const char* key, std::string& out, bool required = true);
    void Int(const char* key, int& out, int min, int max);
    void Float(const char* key, float& out, float min, float max);
    void Bool(const char* key, bool& out);
    void Colour(const char* key, engine::Vec3& out, bool required = true);
    // Every key must be one this table knows, so a misspelt field is not silently ignored.
    void Finish();

private:
    const nlohmann::json* Find(const char* key, bool required);
    void Fail(const char* key, const std::string& what);

    const nlohmann::json& obj_;
    std::string where_;
    std::string& error_;
    std::vector<std::string> seen_;
};

// The document as a JSON object, or nothing with `error` set.
std::optional<nlohmann::json> ParseContentDocument(const std::string& text,
                                                   const std::string& source, std::string& error);

// The list under `key` with exactly `count` objects, each read by `one`.
template <class Record>
std::optional<std::vector<Record>> ParseContentList(
    const std::string& text, const std::string& source, const char* key, int count,
    std::string& error, const std::function<void(ContentFields&, Record&)>& one) {
    std::optional<nlohmann::json> doc = ParseContentDocument(text, source, error);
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
        const nlohmann::json& entry = (*it)[k];
        std::string problem;
        const std::string where = key + std::string("[") + std::to_string(k) + "]: ";
        if (!entry.is_object()) {
            error = fmt::format("CONTENT: {}: {}must be an object", source, where);
            return std::nullopt;
        }
        ContentFields f(entry, where, problem);
        Record r;
        one(f, r);
        f.Finish();
        if (!problem.empty()) {
            error = fmt::format("CONTENT: {}: {}", source, problem);
            return std::nullopt;
        }
        out.push_back(std::move(r));
    }
    return out;
}

// The whole file, or "" with `error` set.
std::string ReadContentFile(const std::string& path, std::string& error);

// config/<file> under the asset folder.
std::string ShippedContentPath(const char* file);
void LogRefusedContent(const std::string& error, const char* fallback);

// A shipped table read and parsed; a refused one logs its error with what the game does
// without it (`fallback`) and gives T{}.
template <class T>
T LoadShippedContent(const char* file, const char* fallback,
                     const std::function<std::optional<T>(const std::string&, const std::string&,
                                                          std::string&)>& parse) {
    const std::string path = ShippedContentPath(file);
    std::string error;
    const std::string text = ReadContentFile(path, error);
    std::optional<T> parsed;
    if (error.empty()) parsed = parse(text, path, error);
    if (!parsed) {
        LogRefusedContent(error, fallback);
        return T{};
    }
    return *parsed;
}

}  // namespace core
