#pragma once
// Settings of the platform stand-ins: the shipped file under assets/config and the player's own
// override of the same name in the data folder. Each file is read whole and checked against what
// its service knows; a file that is missing (the shipped one), unreadable, not JSON, or holds an
// unknown key or a value of the wrong type gives one log line naming it and is not used at all,
// so the service carries on with what it had (in the end: its safe defaults).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::settings {

enum class Presence { Required, Optional };

// The parsed file, or nothing after logging why (an optional file that does not exist is not
// worth a line). `module` is the log prefix ("ADS"), `fallback` what the service does instead.
std::optional<nlohmann::json> ReadFile(const std::string& path, Presence presence,
                                       std::string_view module, std::string_view fallback);

// Checks the shape of a settings object while copying its values out. The first problem found
// is kept (as "'a.b.c' must be ..."); later reads still run but change nothing once it failed.
class Reader {
public:
    // Walks one object. `path` names it in messages ("" for the root).
    Reader(const nlohmann::json& object, std::string path, std::string* error);

    // Every key that is not read by the end is reported as unknown (a typo would otherwise be
    // silently ignored).
    bool Finish();

    void Bool(std::string_view key, bool& out);
    void String(std::string_view key, std::string& out);
    void Seconds(std::string_view key, float& out, float max);
    // A string that must be one of `names`; out becomes its index.
    void Choice(std::string_view key, const std::vector<std::string_view>& names, int& out);
    // A nested object; nothing when absent (or on error).
    std::optional<Reader> Object(std::string_view key);

    bool ok() const { return error_->empty(); }

private:
    const nlohmann::json* Find(std::string_view key);
    void Fail(std::string_view key, std::string_view what);
    std::string Name(std::string_view key) const;

    const nlohmann::json& object_;
    std::string path_;
    std::string* error_;
    std::vector<std::string> seen_;
};

}  // namespace engine::settings
